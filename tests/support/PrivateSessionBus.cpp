#include "support/PrivateSessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// Both programs are up within milliseconds; this is for a loaded machine.
constexpr int kStartTimeoutMs = 10000;
constexpr auto kStopTimeout = std::chrono::seconds(5);

// The child's standard streams; -1 keeps the test's own.
struct Streams {
    int input = -1;
    int output = -1;
    int errors = -1;
};

pid_t spawn(std::vector<std::string> args, Streams streams) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.input >= 0) posix_spawn_file_actions_adddup2(&actions, streams.input, 0);
    if (streams.output >= 0) posix_spawn_file_actions_adddup2(&actions, streams.output, 1);
    if (streams.errors >= 0) posix_spawn_file_actions_adddup2(&actions, streams.errors, 2);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// A pipe whose ends close on exec: only the end handed to a child as one of
// its standard streams reaches it, so no other child holds it open.
bool makePipe(int ends[2]) { return pipe2(ends, O_CLOEXEC) == 0; }

// The first line the child writes, without its newline; empty when the
// child closes the stream or the time runs out first.
std::string readLine(int fd, int timeoutMs) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return "";
        char c;
        if (read(fd, &c, 1) != 1) return "";
        if (c == '\n') return line;
        line += c;
    }
}

std::string text(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    const char* old = std::getenv(kAddressVariable);
    hadAddress_ = old != nullptr;
    if (old) oldAddress_ = old;
}

PrivateSessionBus::~PrivateSessionBus() {
    if (recorderInput_ >= 0) close(recorderInput_);
    stop(recorder_);
    stop(daemon_);
    if (hadAddress_) {
        setenv(kAddressVariable, oldAddress_.c_str(), 1);
    } else {
        unsetenv(kAddressVariable);
    }
}

bool PrivateSessionBus::fail(const std::string& reason) {
    error_ = reason;
    return false;
}

bool PrivateSessionBus::start() {
    if (dir_.path().empty()) return fail("no temporary folder");
    int output[2];
    if (!makePipe(output)) return fail("no pipe");
    // The daemon's own complaints (as root it cannot raise its file limit)
    // would clutter every test's output; they stay in its folder.
    int log = open(dir_.file("dbus-daemon.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    daemon_ = spawn({"dbus-daemon", "--config-file=" ARDENMARK_SESSION_BUS_CONFIG, "--nofork",
                     "--print-address", "--address=unix:path=" + dir_.file("bus")},
                    {.output = output[1], .errors = log});
    close(output[1]);
    if (log >= 0) close(log);
    address_ = daemon_ > 0 ? readLine(output[0], kStartTimeoutMs) : "";
    close(output[0]);
    if (address_.empty()) return fail("dbus-daemon did not start (see " + dir_.file("dbus-daemon.log") + ")");
    setenv(kAddressVariable, address_.c_str(), 1);
    return true;
}

bool PrivateSessionBus::startService(Service service) {
    if (address_.empty()) return fail("the bus is not started");
    int input[2], output[2];
    if (!makePipe(input)) return fail("no pipe");
    if (!makePipe(output)) {
        close(input[0]);
        close(input[1]);
        return fail("no pipe");
    }
    std::string what = service == Service::Silent ? "--silent" : dir_.file("notices.jsonl");
    recorder_ = spawn({ARDENMARK_NOTICE_RECORDER, what}, {.input = input[0], .output = output[1]});
    close(input[0]);
    close(output[1]);
    recorderInput_ = input[1];
    std::string said = recorder_ > 0 ? readLine(output[0], kStartTimeoutMs) : "";
    // The recorder writes nothing more.
    close(output[0]);
    if (said != "ready") return fail("the notice recorder did not get ready (it said \"" + said + "\")");
    return true;
}

void PrivateSessionBus::click(unsigned id) {
    if (recorderInput_ < 0) return;
    std::string line = "click " + std::to_string(id) + "\n";
    // A recorder that has died would kill the test with SIGPIPE.
    if (waitpid(recorder_, nullptr, WNOHANG) != 0) {
        recorder_ = -1;
        error_ = "the notice recorder has ended";
        return;
    }
    if (write(recorderInput_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        error_ = "click lost";
}

std::vector<RecordedNotice> PrivateSessionBus::notices() const {
    std::vector<RecordedNotice> notices;
    std::ifstream in(dir_.file("notices.jsonl"));
    std::string line;
    while (std::getline(in, line)) {
        rapidjson::Document doc;
        if (doc.Parse(line.c_str()).HasParseError() || !doc.IsObject()) continue;
        RecordedNotice notice;
        if (doc.HasMember("id") && doc["id"].IsUint()) notice.id = doc["id"].GetUint();
        notice.appName = text(doc, "app_name");
        notice.appIcon = text(doc, "app_icon");
        notice.summary = text(doc, "summary");
        notice.body = text(doc, "body");
        if (doc.HasMember("actions") && doc["actions"].IsArray()) {
            for (const auto& action : doc["actions"].GetArray())
                if (action.IsString()) notice.actions.push_back(action.GetString());
        }
        notices.push_back(std::move(notice));
    }
    return notices;
}

// Asks the process to end, and kills it if it has not within a few seconds.
void PrivateSessionBus::stop(pid_t& process) {
    if (process <= 0) return;
    kill(process, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    while (waitpid(process, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(process, SIGKILL);
            waitpid(process, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    process = -1;
}

}  // namespace testing_support
