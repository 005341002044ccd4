// Desktop notices against a real session bus of the test's own, with the
// notice recorder as the notification service: what the service receives,
// a click coming back as a callback on the main thread, and a desktop with
// no bus, a hung service or a bus that goes away, where posting must neither
// fail nor hold the frame.

#include "engine/DesktopNotices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessFixture.h"
#include "support/PrivateSessionBus.h"

namespace {

using engine::DesktopNotices;
using testing_support::PrivateSessionBus;
using Clock = std::chrono::steady_clock;

// Sets (or, with nullptr, unsets) an environment variable for the scope.
class EnvOverride {
  public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// A headless view (for the raise after a click) and notices that start
// afresh on whatever bus the test sets up. The notices let go of the bus in
// TearDown, before the test's bus is stopped.
class DesktopNoticesTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        notices().reset();
        notices().setEnabled(true);
        notices().setApplicationName("Notices Test");
        notices().setIcon("");
    }

    void TearDown() override {
        notices().reset();
        HeadlessTest::TearDown();
    }

    static DesktopNotices& notices() { return DesktopNotices::instance(); }

    void startBus(PrivateSessionBus::Service service = PrivateSessionBus::Service::Recording) {
        bus_.emplace();
        ASSERT_TRUE(bus_->start()) << bus_->error();
        ASSERT_TRUE(bus_->startService(service)) << bus_->error();
    }

    // Pumps, as the frame loop does, until the condition holds or a few
    // seconds have passed.
    static bool pumpUntil(const std::function<bool()>& condition) {
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!condition() && Clock::now() < deadline) {
            notices().pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

    std::optional<PrivateSessionBus> bus_;
};

TEST_F(DesktopNoticesTest, TheServiceReceivesEachNoticeWithAClickAction) {
    startBus();
    if (HasFatalFailure()) return;
    notices().setIcon("/usr/share/ardenmark/icon.png");
    ASSERT_TRUE(notices().available());
    notices().post("The smithy is finished", "Level 3 in Caer Wyn", nullptr);
    notices().post("An army is on its way", "It arrives at 14:05", [] {});

    auto seen = bus_->notices();
    ASSERT_EQ(seen.size(), 2u);
    struct Expected {
        unsigned id;
        const char* summary;
        const char* body;
    };
    const Expected expected[] = {{1, "The smithy is finished", "Level 3 in Caer Wyn"},
                                 {2, "An army is on its way", "It arrives at 14:05"}};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].summary);
        EXPECT_EQ(seen[i].id, expected[i].id);
        EXPECT_EQ(seen[i].summary, expected[i].summary);
        EXPECT_EQ(seen[i].body, expected[i].body);
        EXPECT_EQ(seen[i].appName, "Notices Test");
        EXPECT_EQ(seen[i].appIcon, "/usr/share/ardenmark/icon.png");
        // Actions go as key and label in turn; the key is what a click invokes.
        ASSERT_EQ(seen[i].actions.size(), 2u);
        EXPECT_EQ(seen[i].actions[0], "default");
    }
    EXPECT_EQ(notices().openCount(), 2u);
}

TEST_F(DesktopNoticesTest, AClickRunsItsCallbackOnTheMainThreadAndRaisesTheWindow) {
    startBus();
    if (HasFatalFailure()) return;
    std::vector<std::string> clicked;
    std::thread::id clickThread;
    auto onClick = [&](const char* which) {
        return [&clicked, &clickThread, which] {
            clicked.push_back(which);
            clickThread = std::this_thread::get_id();
        };
    };
    notices().post("A new letter", "From Bethan", onClick("letter"));
    notices().post("A battle report", "At Caer Wyn", onClick("report"));
    ASSERT_EQ(bus_->notices().size(), 2u);
    engine::View& view = *director_().view();
    view.setWindowVisible(false);
    view.setWindowFocused(false);

    bus_->click(2);
    // The click waits for the frame loop: nothing runs on GDBus's thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(clicked.empty());
    ASSERT_TRUE(pumpUntil([&] { return !clicked.empty(); })) << "the click never arrived";

    EXPECT_EQ(clicked, std::vector<std::string>{"report"});
    EXPECT_EQ(clickThread, std::this_thread::get_id());
    EXPECT_TRUE(view.windowFocused());
    EXPECT_TRUE(view.windowVisible());
    // The clicked notice is let go; the other waits for its own click.
    EXPECT_EQ(notices().openCount(), 1u);
    bus_->click(1);
    ASSERT_TRUE(pumpUntil([&] { return clicked.size() == 2; }));
    EXPECT_EQ(clicked.back(), "letter");
    EXPECT_EQ(notices().openCount(), 0u);
}

TEST_F(DesktopNoticesTest, SwitchedOffNothingIsPosted) {
    startBus();
    if (HasFatalFailure()) return;
    notices().setEnabled(false);
    notices().post("Hidden", "Not shown", nullptr);
    EXPECT_TRUE(bus_->notices().empty());
    EXPECT_EQ(notices().openCount(), 0u);
    // The same bus takes notices once they are on again.
    notices().setEnabled(true);
    notices().post("Shown", "Now", nullptr);
    ASSERT_EQ(bus_->notices().size(), 1u);
    EXPECT_EQ(bus_->notices()[0].summary, "Shown");
}

// How many lines of the captured log say that notices are off.
size_t offReports(const std::string& log) {
    size_t count = 0;
    for (size_t at = log.find("desktop notices are off"); at != std::string::npos;
         at = log.find("desktop notices are off", at + 1))
        ++count;
    return count;
}

struct NoBusCase {
    const char* what;
    const char* address;  // DBUS_SESSION_BUS_ADDRESS; nullptr unsets it
};

TEST_F(DesktopNoticesTest, WithoutASessionBusNothingIsPostedAndItIsLoggedOnce) {
    const NoBusCase cases[] = {
        // A stale address, as a session left behind in the environment.
        {"address of a bus that is gone", "unix:path=/nonexistent/ardenmark/bus"},
        // Headless CI: no address, no runtime folder and no display, so
        // GLib finds no bus and cannot start one.
        {"no address at all", nullptr},
    };
    for (const NoBusCase& c : cases) {
        SCOPED_TRACE(c.what);
        EnvOverride address("DBUS_SESSION_BUS_ADDRESS", c.address);
        EnvOverride display("DISPLAY", nullptr);
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat socket {};
        if (!c.address && runtime && stat((std::string(runtime) + "/bus").c_str(), &socket) == 0) {
            // GLib takes the user's bus at its usual place without an address.
            continue;
        }
        notices().reset();
        bool clicked = false;
        testing::internal::CaptureStderr();
        auto start = Clock::now();
        EXPECT_FALSE(notices().available());
        notices().post("Nobody", "sees this", [&] { clicked = true; });
        notices().post("Nobody", "sees this either", [&] { clicked = true; });
        notices().pump();
        auto took = Clock::now() - start;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(offReports(log), 1u) << log;
        EXPECT_EQ(notices().openCount(), 0u);
        EXPECT_FALSE(clicked);
        EXPECT_LT(took, std::chrono::seconds(2));
    }
}

TEST_F(DesktopNoticesTest, AServiceThatDoesNotAnswerIsGivenUpQuickly) {
    startBus(PrivateSessionBus::Service::Silent);
    if (HasFatalFailure()) return;
    testing::internal::CaptureStderr();
    auto start = Clock::now();
    EXPECT_FALSE(notices().available());
    notices().post("Lost", "in the void", nullptr);
    auto took = Clock::now() - start;
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(offReports(log), 1u) << log;
    // The engine's own timeout is a second; D-Bus's default would be 25.
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(DesktopNoticesTest, TheBusGoingAwayEndsOnlyTheNotices) {
    startBus();
    if (HasFatalFailure()) return;
    notices().post("Before", "the bus goes", nullptr);
    ASSERT_EQ(bus_->notices().size(), 1u);
    // GDBus ends a process whose session bus goes away unless told not to;
    // a game must only lose its notices.
    bus_.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    notices().pump();
    testing::internal::CaptureStderr();
    notices().post("After", "the bus went", nullptr);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(notices().available());
    EXPECT_EQ(offReports(log), 1u) << log;
}

}  // namespace
