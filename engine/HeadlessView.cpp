#include "engine/HeadlessView.h"

#include "engine/SdlRenderer.h"

namespace engine {

std::unique_ptr<View> HeadlessView::create(const std::string& name, int width, int height) {
    auto renderer = SdlRenderer::offscreen(width, height);
    if (!renderer) return nullptr;
    return std::unique_ptr<View>(new HeadlessView(name, std::move(renderer)));
}

bool HeadlessView::pollEvents(EventDispatcher&) { return true; }

}  // namespace engine
