#pragma once
// The surface the director draws on and the source of the player's input:
// a desktop window (mouse as finger, Escape as the back key), or, headless,
// an off-screen picture of the window size with no input but what the
// automation sends. The design space is stretched onto it both ways.
//
// The view also knows whether its window has the input focus and whether it
// shows at all, so that the game can tell the player about events by other
// means (a desktop notice) while nobody looks, and poll less often.

#include <functional>
#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace engine {

class EventDispatcher;
class SdlRenderer;

// Raised (no data) whenever windowFocused() or windowVisible() changes.
inline constexpr const char* kWindowStateChangedEvent = "Window State Changed";

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

enum class FitPolicy {
    ExactFit,  // stretched both ways to fill the output, no letter-boxing
};

// How the platform makes views; set once at start from the command line.
struct ViewOptions {
    bool headless = false;
    int width = 576;
    int height = 768;
};

class View {
  public:
    static void setContextAttributes(const ContextAttributes& attributes);
    static const ContextAttributes& contextAttributes();
    static void setOptions(const ViewOptions& options);
    static const ViewOptions& options();

    // A window titled with the name, or an off-screen view when headless.
    // Null when the platform cannot make one.
    static std::unique_ptr<View> create(const std::string& name);

    virtual ~View();

    const std::string& name() const { return name_; }
    virtual bool isHeadless() const = 0;

    void setDesignResolution(Size size, FitPolicy policy);
    Size designSize() const { return designSize_; }
    // Under exact fit the whole design space is visible.
    Size visibleSize() const { return designSize_; }
    Vec2 visibleOrigin() const { return {0, 0}; }

    SdlRenderer& renderer() { return *renderer_; }

    // Reads the platform's events and feeds the dispatcher. Returns false
    // once the player has closed the window.
    virtual bool pollEvents(EventDispatcher& dispatcher) = 0;

    // Called with true when the application goes to the background (the
    // window is minimised) and with false when it comes back.
    void setBackgroundHandler(std::function<void(bool)> handler) { backgroundHandler_ = std::move(handler); }

    // Whether the window has the input focus, and whether it shows at all
    // (not minimised or hidden). A view starts focused and visible; a window
    // reports its changes, a headless view changes only when the automation
    // says so (its "window" command).
    bool windowFocused() const { return focused_; }
    bool windowVisible() const { return visible_; }
    // Record what the platform (or the automation) reports; a change raises
    // kWindowStateChangedEvent.
    void setWindowFocused(bool focused);
    void setWindowVisible(bool visible);

    // Brings the window to the front with the input focus, restoring it when
    // minimised (the player clicked one of the game's desktop notices). A
    // headless view only counts as focused and visible again.
    virtual void raiseWindow();

  protected:
    View(std::string name, std::unique_ptr<SdlRenderer> renderer);

    std::unique_ptr<SdlRenderer> renderer_;
    std::function<void(bool)> backgroundHandler_;

  private:
    std::string name_;
    Size designSize_{768, 1024};
    FitPolicy policy_ = FitPolicy::ExactFit;
    bool focused_ = true;
    bool visible_ = true;
};

}  // namespace engine
