// The reference server under load: a world of 1,000 registered players, then
// 16 clients on loopback, each on its own keep-alive connection, for 10
// seconds asking for a player's state or sending one of that player's
// actions (a construction order, an exchange, a message), half and half.
// Prints the requests per second and the 50th and 99th percentile latency.
// A player whose registration was answered with a bearer token sends it
// with every request made for it.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/GameServer.h"

namespace {

constexpr int kPlayers = 1000;
constexpr int kClients = 16;
// Each client checks this limit before it sends, so a request begun just inside it still runs to
// its answer or its time-out.
constexpr auto kDuration = std::chrono::seconds(10);

// One village on the world map together with the player who owns it, holding all a client needs to
// make a request for that player.
struct Seat {
    int player = 0;
    int village = 0;
    httplib::Headers headers;  // the player's Authorization, when it has a token
};

// Works in two passes: the registrations give each player's id and token, then the world map gives
// the villages. The two are joined on the player id. A failed request adds nothing, so the caller
// has to check how many seats came back.
std::vector<Seat> registerPlayers(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    std::map<int, httplib::Headers> headers;
    for (int index = 0; index < kPlayers; ++index) {
        auto answer = client.Get(("/game/register/Bench" + std::to_string(index) + "/code").c_str());
        rapidjson::Document registered;
        registered.Parse(answer ? answer->body.c_str() : "{}");
        if (!registered.HasMember("player")) continue;
        // The entry is created even when no token follows, which leaves that player with empty
        // headers.
        httplib::Headers& player = headers[registered["player"]["id"].GetInt()];
        if (registered.HasMember("token") && registered["token"].IsString())
            player.emplace("Authorization", std::string("Bearer ") + registered["token"].GetString());
    }
    std::vector<Seat> seats;
    auto world = client.Get("/game/world");
    rapidjson::Document document;
    document.Parse(world ? world->body.c_str() : "{}");
    if (!document.HasMember("map")) return seats;
    for (const auto& square : document["map"].GetArray()) {
        int player = square["player_id"].GetInt();
        seats.push_back({player, square["id"].GetInt(), headers[player]});
    }
    return seats;
}

// Builds the path of one randomly chosen action for `seat`; `other` only matters as the receiver
// of a message, and may be the same seat.
std::string action(const Seat& seat, const Seat& other, std::mt19937& random) {
    std::string v = std::to_string(seat.village);
    switch (random() % 3) {
        case 0:
            // The last draw completes a number that starts with 20. For village 7, draws of 3 and
            // 3 give /building/create/7/0/8/204.
            return "/building/create/" + v + "/0/" + std::to_string(5 + random() % 16) + "/20" +
                   std::to_string(1 + random() % 4);
        case 1:
            return "/resources/exchange/" + v + "/wood/stone/100";
        default:
            return "/messages/create/" + std::to_string(seat.player) + "/" + std::to_string(other.player) +
                   "/Hi/there";
    }
}

// Sends one request at a time and waits for its answer, so a slower server also receives fewer
// requests. `latencies` belongs to this thread alone and needs no lock; `failures` is shared and
// therefore atomic.
void client(int port, const std::vector<Seat>& seats, unsigned seed, std::vector<double>& latencies,
            std::atomic<long>& failures) {
    httplib::Client connection("127.0.0.1", port);
    connection.set_keep_alive(true);
    connection.set_read_timeout(std::chrono::seconds(10));
    std::mt19937 random(seed);
    auto end = std::chrono::steady_clock::now() + kDuration;
    while (std::chrono::steady_clock::now() < end) {
        // The seat is drawn anew for each request, so several clients may act for the same player
        // at once.
        const Seat& seat = seats[random() % seats.size()];
        std::string path = random() % 2 ? "/game/player/" + std::to_string(seat.player)
                                        : action(seat, seats[random() % seats.size()], random);
        auto start = std::chrono::steady_clock::now();
        auto answer = connection.Get(path.c_str(), seat.headers);
        auto stop = std::chrono::steady_clock::now();
        if (!answer || answer->status != 200) ++failures;
        // Failed requests are timed too, so they count in both the throughput and the percentiles.
        latencies.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
}

void BM_ServerLoad(benchmark::State& state) {
    // mkdtemp overwrites the X's in place, which is why this is a writable array.
    char folder[] = "/tmp/ardenmark-bench-XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no temporary folder");
    server::ServerConfig config;
    config.worldFile = std::string(folder) + "/world.db3";
    config.assetsDir = ARDENMARK_BUILD_ASSETS;
    config.threads = kClients + 4;
    server::GameServer game(config);
    std::string error;
    if (!game.start(error)) return state.SkipWithError(error.c_str());
    std::vector<Seat> seats = registerPlayers(game.port());
    // Also keeps an empty list from the clients, whose `% seats.size()` would divide by zero.
    if (seats.size() < kPlayers) return state.SkipWithError("registration failed");

    for (auto _ : state) {
        // Sized before any thread starts, so the references handed to the threads stay valid.
        std::vector<std::vector<double>> perClient(kClients);
        std::vector<std::thread> threads;
        std::atomic<long> failures{0};
        auto start = std::chrono::steady_clock::now();
        for (int index = 0; index < kClients; ++index) {
            // std::thread copies its arguments unless they are wrapped in ref or cref. The seeds
            // run from 17 to 32, one fixed random sequence per client.
            threads.emplace_back(client, game.port(), std::cref(seats), 17u + index,
                                 std::ref(perClient[index]), std::ref(failures));
        }
        for (std::thread& thread : threads) thread.join();
        // Measured after the joins, so it includes the last answers and can exceed 10 seconds.
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<double> all;
        for (const auto& latencies : perClient) all.insert(all.end(), latencies.begin(), latencies.end());
        std::sort(all.begin(), all.end());
        // Must come before the percentiles: with no entries, `all.size() - 1` would wrap around
        // and the indexing would run out of bounds.
        if (all.empty()) return state.SkipWithError("no requests");
        double p50 = all[all.size() / 2];
        // With 1,000 latencies this picks index 990 of the sorted list.
        double p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        std::printf(
            "server: %zu requests in %.1f s by %d clients: %.0f requests/s, p50 %.2f ms, p99 %.2f ms, %ld "
            "failed\n",
            all.size(), seconds, kClients, all.size() / seconds, p50, p99, failures.load());
        state.counters["requests_per_s"] = all.size() / seconds;
        state.counters["p50_ms"] = p50;
        state.counters["p99_ms"] = p99;
        state.counters["failed"] = static_cast<double>(failures.load());
    }
    // The server stops before its folder, which holds the world file, is removed.
    game.stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// One iteration already lasts the full load period, so the library must not repeat it. Real time
// is used because this thread mostly waits in join, and its own CPU time would say little.
BENCHMARK(BM_ServerLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
