// Several server processes on one PostgreSQL world: actions through any of
// them see one state, and the events that fall due while they all answer
// at once are handled exactly once. The same game played on one server
// process is the measure: every stock, army, report and building must come
// out the same. The processes share the test's clock through shared memory.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <sstream>
#include <thread>
#include <vector>

#include "ServerFixture.h"

namespace server_tests {
namespace {

constexpr int kPairs = 4;

class SharedWorldTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        void* memory = mmap(nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        sharedClock_ = new (memory) std::atomic<int64_t>(0);
    }

    void TearDown() override {
        ServerFixture::TearDown();
        if (sharedClock_) munmap(sharedClock_, sizeof(std::atomic<int64_t>));
    }

    // Server processes on the world at `location`, each with a client of
    // its own; closing a process's control pipe (or the test ending) stops
    // it.
    struct Servers {
        std::vector<pid_t> processes;
        std::vector<int> controls;
        std::vector<int> ports;
        std::vector<std::unique_ptr<httplib::Client>> clients;
        std::map<int, std::string> tokens;

        ~Servers() {
            for (int control : controls) close(control);
            for (pid_t process : processes) waitpid(process, nullptr, 0);
        }

        Reply ask(size_t through, const std::string& path, int player = 0) {
            httplib::Headers headers;
            if (player != 0) headers.emplace("Authorization", "Bearer " + tokens[player]);
            auto result = clients[through % clients.size()]->Get(("/" + path).c_str(), headers);
            return result ? Reply{result->status, result->body} : Reply{};
        }
    };

    // Both games start at the same moment: a world's clock never runs back.
    // The processes are forked while this one runs no thread but its own.
    void startOn(const std::string& location, size_t count, Servers& world) {
        sharedClock_->store(1750000000);
        server::ServerConfig shared = config();
        shared.database = location;
        std::atomic<int64_t>* clock = sharedClock_;
        shared.clock = [clock] { return clock->load(); };
        for (size_t index = 0; index < count; ++index) {
            int ready[2];
            int control[2];
            ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
            ASSERT_EQ(pipe2(control, O_CLOEXEC), 0);
            pid_t process = fork();
            ASSERT_GE(process, 0);
            if (process == 0) {
                // EOF on the control pipe needs every writing end closed,
                // the ones of the processes forked before this too.
                close(ready[0]);
                close(control[1]);
                for (int other : world.controls) close(other);
                serve(shared, ready[1], control[0]);
            }
            close(ready[1]);
            close(control[0]);
            world.processes.push_back(process);
            world.controls.push_back(control[1]);
            pollfd waiting{ready[0], POLLIN, 0};
            int port = -1;
            bool started = poll(&waiting, 1, 30000) == 1 && read(ready[0], &port, sizeof port) == sizeof port;
            close(ready[0]);
            ASSERT_TRUE(started && port > 0) << "server process " << index << " did not start";
            world.ports.push_back(port);
            world.clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
            world.clients.back()->set_read_timeout(std::chrono::seconds(20));
        }
    }

    [[noreturn]] static void serve(const server::ServerConfig& config, int ready, int control) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        server::GameServer game(config);
        std::string error;
        int port = game.start(error) ? game.port() : -1;
        if (write(ready, &port, sizeof port) != sizeof port || port < 0) _exit(1);
        char byte = 0;
        while (read(control, &byte, 1) > 0) {
        }
        game.stop();
        _exit(0);
    }

    void tick(int64_t seconds) { sharedClock_->fetch_add(seconds); }

    static rapidjson::Document parse(const Reply& reply, const std::string& path) {
        rapidjson::Document document;
        document.Parse(reply.body.c_str());
        EXPECT_EQ(reply.status, 200) << path << ": " << reply.body;
        return document;
    }

    // Four attackers and four defenders, each action sent through the next
    // process in turn: barracks, pikes, a field upgrade each, and every
    // attacker marching on his defender. Then the clock jumps past the
    // battles and the marches home, and every process is asked for every
    // state at once, from four threads each.
    std::vector<int> play(Servers& world) {
        size_t turn = 0;
        std::vector<int> players;
        std::vector<int> villages;
        for (int index = 0; index < 2 * kPairs; ++index) {
            std::string name = (index % 2 == 0 ? "Raider" : "Keeper") + std::to_string(index / 2);
            rapidjson::Document answer = parse(world.ask(turn++, "game/register/" + name + "/code"), name);
            int player = answer["player"]["id"].GetInt();
            world.tokens[player] = answer["token"].GetString();
            players.push_back(player);
            rapidjson::Document state =
                parse(world.ask(turn++, "game/player/" + std::to_string(player), player), name);
            villages.push_back(state["villages"][0]["id"].GetInt());
        }
        auto everyone = [&](const std::function<std::string(size_t)>& path, int64_t then) {
            for (size_t index = 0; index < players.size(); ++index) {
                std::string route = path(index);
                if (!route.empty()) parse(world.ask(turn++, route, players[index]), route);
            }
            tick(then);
        };
        auto v = [&](size_t index) { return std::to_string(villages[index]); };
        everyone([&](size_t index) { return "building/create/" + v(index) + "/1/2/105"; }, 1000);
        everyone([&](size_t index) { return "building/create/" + v(index) + "/1/3/106"; }, 1000);
        everyone([&](size_t index) { return "village/research/" + v(index) + "/301"; }, 1000);
        everyone(
            [&](size_t index) {
                return "training/create/301/" + std::string(index % 2 == 0 ? "10" : "2") + "/" + v(index);
            },
            3000);
        everyone([&](size_t index) { return "building/create/" + v(index) + "/0/5/201"; }, 0);
        everyone(
            [&](size_t index) {
                return index % 2 == 0 ? "armies/send/" + v(index) + "/" + v(index + 1) + "/2/301:10:1" : "";
            },
            20000);
        std::vector<std::thread> readers;
        for (size_t server = 0; server < world.ports.size(); ++server) {
            for (int thread = 0; thread < 4; ++thread) {
                readers.emplace_back([&, server, thread] {
                    httplib::Client client("127.0.0.1", world.ports[server]);
                    client.set_read_timeout(std::chrono::seconds(20));
                    for (size_t index = 0; index < players.size(); ++index) {
                        int player = players[(index + static_cast<size_t>(thread)) % players.size()];
                        httplib::Headers headers{{"Authorization", "Bearer " + world.tokens.at(player)}};
                        auto result = client.Get(("/game/player/" + std::to_string(player)).c_str(), headers);
                        EXPECT_TRUE(result && result->status == 200);
                    }
                });
            }
        }
        for (std::thread& reader : readers) reader.join();
        return players;
    }

    // What a state holds that a double or a missed event would change.
    static std::string summary(const rapidjson::Document& state) {
        std::ostringstream out;
        for (const auto& village : state["villages"].GetArray()) {
            out << "village";
            for (const char* key : {"wood", "stone", "iron", "crop", "population"})
                out << " " << key << "=" << village[key].GetDouble();
            out << "\n";
        }
        for (const auto& building : state["buildings"].GetArray())
            out << "building " << building["type"].GetInt() << " level " << building["level"].GetInt()
                << "\n";
        for (const auto& army : state["armies"].GetArray())
            out << "army " << army["unit_id"].GetInt() << " x" << army["count"].GetInt() << "\n";
        for (const auto& report : state["reports"].GetArray())
            out << "report " << report["title"].GetString() << "\n";
        out << "movements " << state["movements"].Size() << " queue " << state["queue"].Size() << "\n";
        return out.str();
    }

    std::atomic<int64_t>* sharedClock_ = nullptr;

    std::vector<std::string> summaries(Servers& world, const std::vector<int>& players) {
        std::vector<std::string> all;
        for (int player : players)
            all.push_back(
                summary(parse(world.ask(0, "game/player/" + std::to_string(player), player), "state")));
        return all;
    }
};

TEST_F(SharedWorldTest, ThreeProcessesHandleEveryDueEventExactlyOnce) {
    if (!onPostgres()) GTEST_SKIP() << "a SQLite world is served by one process";
    stop();  // and with it every thread of this process
    std::vector<std::string> expected;
    {
        Servers alone;
        startOn(worldLocation(), 1, alone);
        expected = summaries(alone, play(alone));
    }
    testing_support::TestDatabase sharedDatabase;
    ASSERT_FALSE(sharedDatabase.url().empty());
    Servers three;
    startOn(sharedDatabase.url(), 3, three);
    std::vector<int> players = play(three);
    std::vector<std::string> shared = summaries(three, players);
    ASSERT_EQ(shared.size(), expected.size());
    for (size_t index = 0; index < shared.size(); ++index) EXPECT_EQ(shared[index], expected[index]) << index;
    // Every battle fought: each side holds its report, and the raiders who
    // lived are home.
    for (size_t index = 0; index < shared.size(); index += 2) {
        EXPECT_NE(expected[index].find("report"), std::string::npos) << expected[index];
        EXPECT_NE(expected[index].find("army 301 x"), std::string::npos) << expected[index];
        EXPECT_NE(expected[index].find("movements 0 queue 0"), std::string::npos) << expected[index];
    }
    // And each process answers the same state.
    for (size_t through = 0; through < 3; ++through) {
        EXPECT_EQ(summary(parse(three.ask(through, "game/player/" + std::to_string(players[0]), players[0]),
                                "state")),
                  shared[0]);
    }
}

}  // namespace
}  // namespace server_tests
