// The reference server's game work without its HTTP layer: the floor under
// bench_ServerLoadBench's requests per second. A World and a GameService in
// this process, in a temporary folder, get the load bench's mix of requests
// (half state reads, the rest messages, renames, constructions and
// exchanges, each for one registered player with that player's token) as
// direct calls of GameService::handle from as many threads as the HTTP
// server gives its game work, each calling again as soon as an answer is
// back. What the load bench loses beside this figure is the cost of
// sockets, parsing and the worker pool's hand-offs.
//
//   bench_ServiceFloorBench --seconds 15 [--players 1000] [--threads N]
//
// Prints requests/s, the 50th and 99th percentile and the largest latency,
// per kind of request too, the answers that were not 200, and the CPU time
// the calls took (user and system, all threads) a request: the figure to
// set beside the load bench's CPU time of the server a request, as it
// moves far less than requests/s when the machine is busy.

#include <rapidjson/document.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "LoadMix.h"
#include "server/Catalog.h"
#include "server/GameService.h"
#include "server/ServerConfig.h"
#include "server/World.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int seconds = 15;
    int players = 1000;
    int threads = static_cast<int>(server::defaultWorkerThreads());
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int index = 1; index + 1 < argc; index += 2) {
        std::string_view name = argv[index];
        char* end = nullptr;
        long value = std::strtol(argv[index + 1], &end, 10);
        if (end == argv[index + 1] || *end != '\0' || value <= 0 || value > 1000000) return false;
        if (name == "--seconds") {
            options.seconds = static_cast<int>(value);
        } else if (name == "--players") {
            options.players = static_cast<int>(value);
        } else if (name == "--threads") {
            options.threads = static_cast<int>(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

struct Seat {
    int player = 0;
    int village = 0;
    std::string authorization;  // "Bearer ...", or empty
    std::vector<int> buildings;
};

bool parse(const server::Answer& answer, rapidjson::Document& document) {
    if (answer.status != 200) return false;
    document.Parse(answer.body.c_str(), answer.body.size());
    return !document.HasParseError() && document.IsObject();
}

// Registers the players as the load bench does, and reads each one's
// village and buildings from its state.
std::vector<Seat> registerPlayers(server::GameService& service, int count) {
    std::vector<Seat> seats;
    for (int index = 0; index < count; ++index) {
        rapidjson::Document registered;
        if (!parse(service.handle("/game/register/Crowd" + std::to_string(index) + "/bench"), registered) ||
            !registered.HasMember("player"))
            return {};
        Seat seat;
        seat.player = registered["player"]["id"].GetInt();
        if (registered.HasMember("token") && registered["token"].IsString())
            seat.authorization = std::string("Bearer ") + registered["token"].GetString();
        rapidjson::Document state;
        if (!parse(service.handle("/game/player/" + std::to_string(seat.player), seat.authorization),
                   state) ||
            !load_mix::takeVillage(state, seat))
            return {};
        seats.push_back(std::move(seat));
    }
    return seats;
}

using load_mix::Kind;
using load_mix::kKindNames;
using load_mix::kKinds;
using load_mix::pathFor;
using load_mix::pickKind;

struct Tally {
    std::vector<double> latencies[kKinds];  // ms
    long failed = 0;                        // answers that were not 200
};

// One caller: requests back to back until `end`.
void call(server::GameService& service, const std::vector<Seat>& seats, unsigned seed, Clock::time_point end,
          Tally& tally) {
    std::mt19937 random(seed);
    while (Clock::now() < end) {
        const Seat& seat = seats[random() % seats.size()];
        Kind kind = pickKind(random);
        std::string path = pathFor(kind, seat, seats, random);
        auto started = Clock::now();
        server::Answer answer = service.handle(path, seat.authorization);
        tally.latencies[kind].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (answer.status != 200) ++tally.failed;
    }
}

double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    size_t index = static_cast<size_t>(share * static_cast<double>(sorted.size()));
    return sorted[std::min(index, sorted.size() - 1)];
}

// User and system time of this process so far, in seconds.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void printFigures(const Options& options, const std::vector<Tally>& tallies, double seconds, double cpu) {
    std::vector<double> all;
    std::vector<double> perKind[kKinds];
    long failed = 0;
    for (const Tally& tally : tallies) {
        failed += tally.failed;
        for (int kind = 0; kind < kKinds; ++kind) {
            perKind[kind].insert(perKind[kind].end(), tally.latencies[kind].begin(),
                                 tally.latencies[kind].end());
            all.insert(all.end(), tally.latencies[kind].begin(), tally.latencies[kind].end());
        }
    }
    std::sort(all.begin(), all.end());
    std::printf("direct calls: %d threads, %d players, %d s\n", options.threads, options.players,
                options.seconds);
    std::printf("requests: %zu in %.1f s: %.0f requests/s\n", all.size(), seconds,
                static_cast<double>(all.size()) / seconds);
    std::printf("latency: p50 %.3f ms, p99 %.3f ms, max %.2f ms\n", percentile(all, 0.5),
                percentile(all, 0.99), all.empty() ? 0.0 : all.back());
    std::printf("failed: %ld\n", failed);
    std::printf("cpu: %.1f s (%.1f cores, %.3f ms a request)\n", cpu, cpu / seconds,
                all.empty() ? 0.0 : cpu * 1000 / static_cast<double>(all.size()));
    for (int kind = 0; kind < kKinds; ++kind) {
        std::sort(perKind[kind].begin(), perKind[kind].end());
        std::printf("  %-8s %8zu requests, p50 %8.3f ms, p99 %8.3f ms\n", kKindNames[kind],
                    perKind[kind].size(), percentile(perKind[kind], 0.5), percentile(perKind[kind], 0.99));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_ServiceFloorBench [--seconds S] [--players N] [--threads N]\n");
        return 2;
    }
    char folderTemplate[] = "/tmp/ardenmark-service-XXXXXX";
    if (!mkdtemp(folderTemplate)) return std::perror("mkdtemp"), 1;
    const std::string folder = folderTemplate;
    int code = 0;
    {
        std::string error;
        server::WorldOptions worldOptions;
        worldOptions.file = folder + "/world.db3";
        worldOptions.assetsDir = ARDENMARK_BUILD_ASSETS;
        std::unique_ptr<server::World> world = server::World::open(worldOptions, error);
        if (!world) {
            std::fprintf(stderr, "the world did not open: %s\n", error.c_str());
            code = 1;
        } else {
            server::GameService service(*world);
            std::vector<Seat> seats = registerPlayers(service, options.players);
            if (seats.size() != static_cast<size_t>(options.players)) {
                std::fprintf(stderr, "registration failed\n");
                code = 1;
            } else {
                std::vector<Tally> tallies(static_cast<size_t>(options.threads));
                std::vector<std::thread> threads;
                double cpu = cpuSeconds();
                auto start = Clock::now();
                auto end = start + std::chrono::seconds(options.seconds);
                for (int index = 0; index < options.threads; ++index)
                    threads.emplace_back(call, std::ref(service), std::cref(seats),
                                         17u + static_cast<unsigned>(index), end,
                                         std::ref(tallies[static_cast<size_t>(index)]));
                for (std::thread& thread : threads) thread.join();
                double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                printFigures(options, tallies, seconds, cpuSeconds() - cpu);
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return code;
}
