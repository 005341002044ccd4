/*
 * Sizes scenes and layers to the director's visible area once, at construction, and paints a
 * colour layer over its current content size.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Scene::Scene() { setContentSize(Director::instance().visibleSize()); }

Layer::Layer() { setContentSize(Director::instance().visibleSize()); }

void ColorLayer::draw(Renderer& renderer, const Transform& nodeToWorld) {
    renderer.fillRect(nodeToWorld.apply(Rect(0, 0, contentSize().width, contentSize().height)), color_);
}

}  // namespace engine
