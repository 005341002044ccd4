#pragma once
// A resizable desktop window. The mouse is the finger (left button), Escape
// is the back key, closing the window ends the game, and minimising it sends
// the application to the background. Focus and visibility follow SDL's
// window events.

#include <SDL.h>

#include <functional>

#include "engine/View.h"

namespace engine {

class WindowView : public View {
  public:
    static std::unique_ptr<View> create(const std::string& name, int width, int height);
    ~WindowView() override;
    bool isHeadless() const override { return false; }
    bool pollEvents(EventDispatcher& dispatcher) override;
    void raiseWindow() override;

  private:
    WindowView(const std::string& name, SDL_Window* window, std::unique_ptr<SdlRenderer> renderer);
    void handleKey(const SDL_KeyboardEvent& key, EventDispatcher& dispatcher);
    void handleWindowEvent(const SDL_WindowEvent& window, EventDispatcher& dispatcher);

    SDL_Window* window_;
    bool mouseDown_ = false;
};

}  // namespace engine
