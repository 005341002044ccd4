#include "engine/DesktopNotices.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/View.h"

namespace engine {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kServicePath = "/org/freedesktop/Notifications";
constexpr const char* kServiceInterface = "org.freedesktop.Notifications";
// What a click on the notice itself invokes.
constexpr const char* kClickAction = "default";
// Services show the action's label only on a button, if at all.
constexpr const char* kClickLabel = "Open";
// A service that has not told its name within this time counts as none: a
// frame must not wait for D-Bus's own 25 seconds.
constexpr int kServiceTimeoutMs = 1000;
// Open notices held for their click. A service that never reports a notice
// closed would have them pile up over a long run; past this many the oldest
// is let go (it stays on the screen, and its click does nothing).
constexpr size_t kMostOpen = 32;
// Dispatches in one pump: a source that is always ready must not hold the frame.
constexpr int kMostDispatches = 64;

std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "no reason given";
    if (error) g_error_free(error);
    return message;
}

}  // namespace

struct DesktopNotices::State {
    enum class Service { Unknown, Available, Missing };

    struct Open {
        NotifyNotification* notice = nullptr;
        std::function<void()> onClick;
    };

    Service service = Service::Unknown;
    // The session bus, held from the first question to the service on; its
    // notices' signals arrive through it.
    GDBusConnection* bus = nullptr;
    std::string applicationName;
    std::string icon;
    // By the order they were posted in, keyed by a number that travels with
    // libnotify's callbacks (a pointer could dangle).
    std::map<uintptr_t, Open> open;
    uintptr_t nextKey = 1;
    // Reported during the dispatch, handled after it: letting go of a
    // notice inside libnotify's own callback would free it under libnotify.
    std::vector<uintptr_t> clicked;
    std::vector<uintptr_t> closed;

    void release(std::map<uintptr_t, Open>::iterator it) {
        g_object_unref(it->second.notice);
        open.erase(it);
    }

    static void onAction(NotifyNotification*, char* action, gpointer key) {
        if (std::string(action) == kClickAction)
            instance().state_->clicked.push_back(reinterpret_cast<uintptr_t>(key));
    }

    static void onClosed(NotifyNotification*, gpointer key) {
        instance().state_->closed.push_back(reinterpret_cast<uintptr_t>(key));
    }
};

DesktopNotices& DesktopNotices::instance() {
    // Never destroyed, like the director: GLib may still call back at exit.
    static DesktopNotices* notices = new DesktopNotices();
    return *notices;
}

DesktopNotices::DesktopNotices() : state_(std::make_unique<State>()) {}

DesktopNotices::~DesktopNotices() = default;

void DesktopNotices::setApplicationName(const std::string& name) {
    state_->applicationName = name;
    if (notify_is_initted()) notify_set_app_name(name.c_str());
}

void DesktopNotices::setIcon(const std::string& icon) { state_->icon = icon; }

bool DesktopNotices::available() {
    if (state_->service == State::Service::Unknown)
        state_->service = connect() ? State::Service::Available : State::Service::Missing;
    return state_->service == State::Service::Available;
}

// Finds the session bus and asks the service for its name, with a timeout
// of our own; libnotify's calls would wait D-Bus's default 25 seconds for a
// service that owns the name but does not answer.
bool DesktopNotices::connect() {
    GError* error = nullptr;
    state_->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!state_->bus) return giveUp("there is no session bus (" + takeMessage(error) + ")");
    // GDBus ends the process when the bus goes away; a game loses only its
    // notices. libnotify uses this same shared connection.
    g_dbus_connection_set_exit_on_close(state_->bus, FALSE);
    GVariant* answer = g_dbus_connection_call_sync(
        state_->bus, kService, kServicePath, kServiceInterface, "GetServerInformation", nullptr,
        G_VARIANT_TYPE("(ssss)"), G_DBUS_CALL_FLAGS_NONE, kServiceTimeoutMs, nullptr, &error);
    if (!answer) {
        g_object_unref(state_->bus);
        state_->bus = nullptr;
        return giveUp("no notification service answered (" + takeMessage(error) + ")");
    }
    g_variant_unref(answer);
    std::string name = state_->applicationName;
    if (name.empty() && Director::instance().view()) name = Director::instance().view()->name();
    if (name.empty()) name = "engine";
    if (!notify_is_initted() && !notify_init(name.c_str())) return giveUp("libnotify did not start");
    return true;
}

bool DesktopNotices::giveUp(const std::string& reason) {
    state_->service = State::Service::Missing;
    log(LogLevel::Info, "notices", "desktop notices are off: " + reason);
    return false;
}

void DesktopNotices::post(const std::string& title, const std::string& body, std::function<void()> onClick) {
    if (!enabled_ || !available()) return;
    const std::string& icon = state_->icon;
    NotifyNotification* notice =
        notify_notification_new(title.c_str(), body.c_str(), icon.empty() ? nullptr : icon.c_str());
    auto key = state_->nextKey++;
    notify_notification_add_action(notice, kClickAction, kClickLabel, &State::onAction,
                                   reinterpret_cast<gpointer>(key), nullptr);
    g_signal_connect(notice, "closed", G_CALLBACK(&State::onClosed), reinterpret_cast<gpointer>(key));
    GError* error = nullptr;
    if (!notify_notification_show(notice, &error)) {
        g_object_unref(notice);
        giveUp("the notification service refused a notice (" + takeMessage(error) + ")");
        return;
    }
    state_->open[key] = {notice, std::move(onClick)};
    while (state_->open.size() > kMostOpen) state_->release(state_->open.begin());
}

void DesktopNotices::pump() {
    if (!state_->bus) return;
    for (int i = 0; i < kMostDispatches && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    runClicks();
    std::vector<uintptr_t> closed;
    closed.swap(state_->closed);
    for (uintptr_t key : closed) {
        auto it = state_->open.find(key);
        if (it != state_->open.end()) state_->release(it);
    }
}

// A clicked notice is done with: the service closes it. Its callback runs
// after it is let go, so that a callback that posts anew or resets finds
// everything in order.
void DesktopNotices::runClicks() {
    std::vector<uintptr_t> clicked;
    clicked.swap(state_->clicked);
    for (uintptr_t key : clicked) {
        auto it = state_->open.find(key);
        if (it == state_->open.end()) continue;
        std::function<void()> onClick = std::move(it->second.onClick);
        state_->release(it);
        if (onClick) onClick();
        if (View* view = Director::instance().view()) view->raiseWindow();
    }
}

size_t DesktopNotices::openCount() const { return state_->open.size(); }

void DesktopNotices::reset() {
    for (auto& [key, open] : state_->open) g_object_unref(open.notice);
    state_->open.clear();
    state_->clicked.clear();
    state_->closed.clear();
    // libnotify's own connection to the service goes with its uninit; the
    // shared bus connection is closed so that the next one reads the
    // session bus's address afresh.
    if (notify_is_initted()) notify_uninit();
    if (state_->bus) {
        g_dbus_connection_close_sync(state_->bus, nullptr, nullptr);
        g_object_unref(state_->bus);
        state_->bus = nullptr;
    }
    for (int i = 0; i < kMostDispatches && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    state_->service = State::Service::Unknown;
}

}  // namespace engine
