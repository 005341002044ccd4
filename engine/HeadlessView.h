#pragma once
// A view without a window: SDL's software renderer draws into a picture of
// the window size. Its only input is what the automation dispatches; a quit
// request (SIGINT, SIGTERM) still ends the game.

#include "engine/View.h"

namespace engine {

class HeadlessView : public View {
  public:
    static std::unique_ptr<View> create(const std::string& name, int width, int height);
    bool isHeadless() const override { return true; }
    bool pollEvents(EventDispatcher& dispatcher) override;

  private:
    using View::View;
};

}  // namespace engine
