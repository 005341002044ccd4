/*
 * Builds a still title screen: createScene wraps the layer in a scene, and init puts two
 * horizontally centred lines of text over a cream backdrop.
 */
#include "app/StartScene.h"

#include "engine/Director.h"
#include "engine/Label.h"

using namespace engine;

std::unique_ptr<Scene> StartScene::createScene() {
    auto scene = Scene::create();
    auto layer = std::make_unique<StartScene>();
    // If init fails, the caller still gets a scene, only an empty one.
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool StartScene::init() {
    Size visible = Director::instance().visibleSize();
    const Color cream(254, 241, 197, 255);
    const Color brown(46, 21, 7, 250);
    addChild(ColorLayer::create(cream), -1);
    auto title = Label::create("Ardenmark", "fonts/bookletter.ttf", 72);
    title->setTextColor(brown);
    title->setPosition(visible.width / 2, visible.height * 0.62f);
    addChild(std::move(title), 1);
    auto caption = Label::create("A village-building strategy game", "fonts/bookletter.ttf", 30);
    caption->setTextColor(brown);
    // With a visible height of 720 the title sits at 446.4 and this at 366.4.
    caption->setPosition(visible.width / 2, visible.height * 0.62f - 80);
    addChild(std::move(caption), 1);
    return true;
}
