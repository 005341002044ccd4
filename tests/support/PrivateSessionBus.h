#pragma once
// A D-Bus session bus of the test's own, and on it, when asked, the notice
// recorder (tests/support/NoticeRecorder.cpp) as the desktop's notification
// service. start() runs dbus-daemon on a socket in a temporary folder with
// the tests' bus configuration (session-bus.conf: no service started on
// demand) and points DBUS_SESSION_BUS_ADDRESS at it for this process and its
// children; the destructor ends the recorder and the daemon and puts the
// variable back as it was.
//
// The recorder writes each notice before it answers, so a notice posted by a
// synchronous call is in notices() as soon as the call has returned.

#include <sys/types.h>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testing_support {

// One notice as the service received it.
struct RecordedNotice {
    unsigned id = 0;
    std::string appName;
    std::string appIcon;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;  // key and label in turn, as sent
};

class PrivateSessionBus {
  public:
    enum class Service {
        Recording,  // answers and records every notice
        Silent,     // owns the service's name and never answers: a hung service
    };

    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False, with the reason in error(), when the daemon did not start or
    // tell its address within a few seconds.
    bool start();
    // Starts the recorder on the bus and waits until it owns
    // org.freedesktop.Notifications.
    bool startService(Service service = Service::Recording);

    // The player clicks the notice: the recorder emits ActionInvoked(id,
    // "default"), then NotificationClosed(id).
    void click(unsigned id);
    std::vector<RecordedNotice> notices() const;

    const std::string& address() const { return address_; }
    const std::string& error() const { return error_; }

  private:
    bool fail(const std::string& reason);
    static void stop(pid_t& process);

    TempDir dir_;
    std::string address_;
    std::string error_;
    bool hadAddress_ = false;
    std::string oldAddress_;
    pid_t daemon_ = -1;
    pid_t recorder_ = -1;
    int recorderInput_ = -1;
};

}  // namespace testing_support
