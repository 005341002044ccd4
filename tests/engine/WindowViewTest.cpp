// A window's focus and visibility follow SDL's window events, and each
// change (only a change) raises the engine's window state event. The dummy
// video driver gives a window without a display.

#include "engine/WindowView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

// Each row goes through SDL's own queue and is taken in by the next frame(), then compared with
// the view's two flags and the two counters. The rows share one window: each starts from the state
// the row before it left, so their order matters.
TEST(WindowViewTest, FocusAndVisibilityFollowTheWindowEvents) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setView(engine::WindowView::create("focus", 300, 400));
    if (!director.view()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no window";
    }
    engine::View& view = *director.view();
    director.run(engine::Scene::create());
    director.frame(0);
    director.frame(0);  // the window's own first events
    int raised = 0;
    director.eventDispatcher().addCustomListener(engine::kWindowStateChangedEvent,
                                                 [&](engine::CustomEvent&) { ++raised; });
    int backgrounds = 0;
    // Goes up by one on entering the background and down by one on leaving it, so the rows check a
    // running balance: minimising brings it to 1, restoring back to 0, and losing focus or hiding
    // leaves it at 0.
    view.setBackgroundHandler([&](bool background) { backgrounds += background ? 1 : -1; });
    // A known start, whatever the window's own first events left: the first row's loss of focus
    // has to be a real change to raise its event.
    view.setWindowFocused(true);
    view.setWindowVisible(true);

    struct Case {
        const char* what;
        SDL_WindowEventID event;
        bool focused;
        bool visible;
        int raised;       // events raised by this one
        int backgrounds;  // the background handler's count after it
    };
    const Case cases[] = {
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, false, true, 1, 0},
        {"focus lost again: no change, no event", SDL_WINDOWEVENT_FOCUS_LOST, false, true, 0, 0},
        {"minimised: hidden and in the background", SDL_WINDOWEVENT_MINIMIZED, false, false, 1, 1},
        {"restored", SDL_WINDOWEVENT_RESTORED, false, true, 1, 0},
        {"focus gained", SDL_WINDOWEVENT_FOCUS_GAINED, true, true, 1, 0},
        {"hidden", SDL_WINDOWEVENT_HIDDEN, true, false, 1, 0},
        {"shown", SDL_WINDOWEVENT_SHOWN, true, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count runs on over the rows and may already include the two calls above the table,
        // so only the difference belongs to this row.
        int before = raised;
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = c.event;
        SDL_PushEvent(&event);
        director.frame(0);
        EXPECT_EQ(view.windowFocused(), c.focused);
        EXPECT_EQ(view.windowVisible(), c.visible);
        EXPECT_EQ(raised - before, c.raised);
        EXPECT_EQ(backgrounds, c.backgrounds);
    }
    director.reset();
    director.setView(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
