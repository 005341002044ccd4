#include "engine/HeadlessView.h"

#include <SDL.h>

#include "engine/SdlRenderer.h"

namespace engine {

std::unique_ptr<View> HeadlessView::create(const std::string& name, int width, int height) {
    auto renderer = SdlRenderer::offscreen(width, height);
    if (!renderer) return nullptr;
    return std::unique_ptr<View>(new HeadlessView(name, std::move(renderer)));
}

bool HeadlessView::pollEvents(EventDispatcher&) {
    // No window sends input, but SDL turns SIGINT and SIGTERM into a quit
    // event: without reading it a headless run could not be stopped.
    SDL_PumpEvents();
    SDL_Event quit;
    return SDL_PeepEvents(&quit, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) <= 0;
}

}  // namespace engine
