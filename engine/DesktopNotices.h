#pragma once
// Desktop notices: short messages shown by the desktop's notification service
// (the freedesktop one, on the D-Bus session bus, through libnotify), which a
// game posts while its window is not looked at. A click on one runs the
// poster's callback on the main thread and then brings the window back.
//
// Where there is no session bus, or no service answers (headless CI, a bare
// window manager), nothing is posted and nothing fails: the engine log says
// so once. The service is asked whether it is there once, on the first post
// (or available()), with a short timeout, so that a missing or hung service
// costs the frame at most that once. The first notice it refuses switches
// notices off for the rest of the run.
//
// Clicks come as D-Bus signals through GLib's default main context, which
// pump() lets dispatch once a frame without waiting. Each notice is held
// until it is clicked or closed, so that its click still finds its callback.
// Everything here is for the main thread.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class DesktopNotices {
  public:
    static DesktopNotices& instance();

    // The name the service shows the notices under; set once at start. Until
    // then the view's name (the window title) stands in.
    void setApplicationName(const std::string& name);
    // An icon name of the desktop's theme, or the path of a picture file.
    void setIcon(const std::string& icon);

    // Switched off, post() does nothing; notices shown before stay clickable.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    // Whether notices reach a service. The first call looks for the session
    // bus and asks the service, and its answer holds until reset().
    bool available();

    // Shows a notice with a "default" action, which is what a click on it
    // invokes. onClick (may be empty) runs from pump() on the main thread,
    // after which the window is raised.
    void post(const std::string& title, const std::string& body, std::function<void()> onClick);

    // Lets the bus deliver what has arrived (clicks, closed notices) and runs
    // the callbacks of the clicked ones. Never waits; once a frame.
    void pump();

    // Notices shown and neither clicked nor closed yet.
    size_t openCount() const;

    // Drops every open notice and lets go of the bus and the service: the
    // next call looks for them afresh (tests, which change buses).
    void reset();

  private:
    DesktopNotices();
    ~DesktopNotices();
    struct State;

    bool connect();
    bool giveUp(const std::string& reason);
    void runClicks();

    std::unique_ptr<State> state_;
    bool enabled_ = true;
};

}  // namespace engine
