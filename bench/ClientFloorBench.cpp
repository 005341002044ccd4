// The client process's own floors, beside the figures of its village screen.
//
// Start-up, each as a player who has registered before starts the real
// client program headless on the embedded server:
//   ProcessStart        `ardenmark --version`: loading the program and its
//                       libraries and exiting, with no engine at all;
//   StartToFirstFrame   a script that quits on the first frame: the engine,
//                       the embedded server and the loading screen, before
//                       any answer has come back;
// bench_VillageBench's StartToVillage adds the downloads, the import and
// the village's first frame to the second.
//
// Idle CPU, read from /proc/PID/stat (user and system time of every thread
// of the process) over the same seconds of wall time, as a percentage of
// one core:
//   VillageIdleCpu      the client left alone on its village screen with a
//                       countdown running (an upgrade under way), the
//                       embedded server's threads included;
//   EmptyLoopIdleCpu    the engine's own frame loop, headless, with an empty
//                       scene and nothing else: what any idle screen costs
//                       at the least.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "ClientProcess.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/View.h"

namespace {

namespace fs = std::filesystem;
using namespace client_process;

constexpr double kSettleSeconds = 0.5;
constexpr double kMeasuredSeconds = 10;

// User plus system time of the whole process so far, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t name = text.rfind(')');  // the program's name may hold spaces
    if (name == std::string::npos) return -1;
    std::istringstream fields(text.substr(name + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;  // state .. cmajflt
    long user = 0;
    long system = 0;
    if (!(fields >> user >> system)) return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Reads the process's CPU time over kMeasuredSeconds once it has settled;
// false when its stat could not be read (the process is gone).
bool measureIdle(benchmark::State& state, pid_t pid) {
    sleepFor(kSettleSeconds);
    double cpuBefore = cpuSeconds(pid), wallBefore = wallSeconds();
    sleepFor(kMeasuredSeconds);
    double cpuAfter = cpuSeconds(pid), wallAfter = wallSeconds();
    if (cpuBefore < 0 || cpuAfter < 0) return false;
    state.SetIterationTime(wallAfter - wallBefore);
    state.counters["cpu_percent_of_a_core"] = (cpuAfter - cpuBefore) / (wallAfter - wallBefore) * 100;
    return true;
}

// --- Start-up ---------------------------------------------------------------

void ProcessStart(benchmark::State& state) {
    for (auto _ : state) {
        pid_t child = fork();
        if (child == 0) {
            // The version goes to /dev/null so the figures stay readable.
            if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
            execl(ARDENMARK_CLIENT_BINARY, ARDENMARK_CLIENT_BINARY, "--version", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (!clientSucceeded(child)) state.SkipWithError("the client did not run");
    }
}
BENCHMARK(ProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void StartToFirstFrame(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string folder = freshFolder("first-frame");
    std::string data = folder + "/data";
    std::string quit = writeScript(folder, "quit.script", "quit\n");
    if (!registerPlayer(folder, data)) {
        state.SkipWithError("the client did not register");
        return;
    }
    for (auto _ : state) {
        if (!clientSucceeded(startClient(data, quit))) state.SkipWithError("the client did not start");
    }
    fs::remove_all(folder);
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// --- Idle CPU ---------------------------------------------------------------

void VillageIdleCpu(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string folder = freshFolder("idle");
    std::string data = folder + "/data";
    std::string shown = folder + "/shown.json";
    // The upgrade of the timber stand puts a countdown on the screen; the
    // dump tells us the screen is ready, and the client then idles until
    // the measurement is surely over.
    std::string idle = writeScript(folder, "idle.script",
                                   "wait-text \"Bench's village\" 10000\ntap-frame \"b201.png\"\n"
                                   "wait-text \"Upgrade Building\" 3000\ntap-text \"Upgrade\"\n"
                                   "wait-text \"Speed up\" 5000\ndump " +
                                       shown + "\nwait-ms 60000\nquit\n");
    if (!registerPlayer(folder, data)) {
        state.SkipWithError("the client did not register");
        return;
    }
    for (auto _ : state) {
        fs::remove(shown);
        pid_t child = startClient(data, idle);
        double deadline = wallSeconds() + 10;
        while (child > 0 && !fs::exists(shown) && wallSeconds() < deadline) sleepFor(0.005);
        bool measured = fs::exists(shown) && measureIdle(state, child);
        if (child > 0) kill(child, SIGTERM);
        clientSucceeded(child);  // reaps it; a stopped script exits with 1
        if (!measured) {
            state.SkipWithError("the client did not show the village");
            break;
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(VillageIdleCpu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The least a game can be: a headless view and an empty scene.
class EmptyGame : public engine::Application {
  public:
    bool onLaunched() override {
        auto view = engine::View::create("floor");
        if (!view) return false;
        view->setDesignResolution(engine::Size(768, 1024), engine::FitPolicy::ExactFit);
        engine::Director::instance().setView(std::move(view));
        engine::Director::instance().run(engine::Scene::create());
        return true;
    }
};

void EmptyLoopIdleCpu(benchmark::State& state) {
    for (auto _ : state) {
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            EmptyGame game;
            _exit(game.run({engine::ViewOptions{true, 576, 768}, ""}));
        }
        bool measured = child > 0 && measureIdle(state, child);
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
        if (!measured) {
            state.SkipWithError("the empty game did not run");
            break;
        }
    }
}
BENCHMARK(EmptyLoopIdleCpu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
