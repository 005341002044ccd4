/*
 * Opens an SDL window and translates SDL's event queue into the engine's touches, keys, text and
 * window state. pollEvents() drains the queue and hands key and window events to their own
 * handlers, while mouse events become a single touch in design coordinates. mouseDown_ ties these
 * paths together: it is true only between a left press and its release or the loss of focus, and
 * moves and releases outside that span are dropped.
 */
#include "engine/WindowView.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"

namespace engine {

std::unique_ptr<View> WindowView::create(const std::string& name, int width, int height) {
    const ContextAttributes& a = contextAttributes();
    // SDL consults these attributes when it makes a GL window or context, so they are set before
    // both the window and its renderer.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_Window* window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        log(LogLevel::Error, "view", std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    auto renderer = SdlRenderer::forWindow(window);
    // Until the view is constructed nothing else owns the window, so a failed renderer means
    // destroying it here. After that the destructor does it.
    if (!renderer) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    return std::unique_ptr<View>(new WindowView(name, window, std::move(renderer)));
}

WindowView::WindowView(const std::string& name, SDL_Window* window, std::unique_ptr<SdlRenderer> renderer)
    : View(name, std::move(renderer)), window_(window) {}

WindowView::~WindowView() {
    // The renderer draws into the window and must go first. Left to the base class, renderer_
    // would be destroyed only after this body, when the window is already gone.
    renderer_.reset();
    SDL_DestroyWindow(window_);
}

namespace {

// Matches key codes, which follow the keyboard layout, not physical positions: V is the key that
// types v. Several keys may share one code, as Return and keypad Enter do.
KeyCode keyCodeOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_v:
            return KeyCode::V;
        case SDLK_c:
            return KeyCode::C;
        case SDLK_a:
            return KeyCode::A;
        default:
            return KeyCode::Unknown;
    }
}

}  // namespace

void WindowView::handleKey(const SDL_KeyboardEvent& key, EventDispatcher& dispatcher) {
    KeyEvent event;
    event.key = keyCodeOf(key.keysym.sym);
    event.ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    event.shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    // Keys outside the table are dropped for press and release alike; typed characters reach the
    // dispatcher through SDL_TEXTINPUT instead.
    if (event.key == KeyCode::Unknown) return;
    if (key.type == SDL_KEYDOWN) {
        dispatcher.keyPressed(event);
    } else {
        dispatcher.keyReleased(event);
    }
}

// A window resized, uncovered or restored needs its picture again; input
// marks its own redraw in the dispatcher.
void WindowView::handleWindowEvent(const SDL_WindowEvent& window, EventDispatcher& dispatcher) {
    Director::instance().setNeedsRedraw();
    switch (window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            // Visibility is recorded before the handler runs, so a handler that reads
            // windowVisible() sees the new state.
            setWindowVisible(false);
            if (backgroundHandler_) backgroundHandler_(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            setWindowVisible(true);
            if (backgroundHandler_) backgroundHandler_(false);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            setWindowVisible(false);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            setWindowVisible(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setWindowFocused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The button may be released over another window, so a touch in progress is cancelled
            // now. Clearing mouseDown_ then makes later moves and the release count for nothing
            // until the next press.
            if (mouseDown_) dispatcher.touchCancelled();
            mouseDown_ = false;
            setWindowFocused(false);
            break;
        default:
            break;
    }
}

void WindowView::raiseWindow() {
    // The focus and visibility follow from the window events this brings.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

bool WindowView::pollEvents(EventDispatcher& dispatcher) {
    SDL_Event e;
    // Handles everything waiting in one call, except that a quit returns at once and leaves the
    // events behind it in the queue.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = true;
                // Mouse positions arrive in window coordinates; toDesign() converts them, so
                // listeners work in design points whatever the window's size.
                dispatcher.touchBegan(renderer_->toDesign(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) dispatcher.touchMoved(renderer_->toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // Without a press on record there is no touch to end: after a cancel on lost
                // focus, the late release sends no touchEnded().
                if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                dispatcher.touchEnded(renderer_->toDesign(e.button.x, e.button.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                handleKey(e.key, dispatcher);
                break;
            case SDL_TEXTINPUT:
                dispatcher.textInput(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(e.window, dispatcher);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                // Only the handler is told here; the visible and focused flags change through
                // window events alone.
                if (backgroundHandler_) backgroundHandler_(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (backgroundHandler_) backgroundHandler_(false);
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace engine
