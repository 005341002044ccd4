// Many players acting at the same moment over their own connections: every
// change lands and none is counted twice.

#include <thread>
#include <vector>

#include "ServerFixture.h"

namespace server_tests {
namespace {

// Races several clients against one server and then checks the totals left behind. A test hands
// together() a lambda that runs once per thread with its own connection; together() returns only
// after joining all threads, so the checks after it read settled results. Inside the lambdas,
// results go into atomics or into vector elements chosen by thread index, which is why no lock is
// needed.
class ConcurrencyTest : public ServerFixture {
  protected:
    // Runs `work(index, client)` on `count` threads at once.
    void together(int count, const std::function<void(int, httplib::Client&)>& work) {
        std::vector<std::thread> threads;
        for (int index = 0; index < count; ++index) {
            // index is copied because the loop goes on changing it; work may be held by reference
            // because the joins below finish before the caller's function object can go away.
            threads.emplace_back([this, index, &work] {
                httplib::Client client("127.0.0.1", server_->port());
                client.set_read_timeout(std::chrono::seconds(20));
                work(index, client);
            });
        }
        for (std::thread& thread : threads) thread.join();
    }

    static int status(httplib::Client& client, const std::string& path) {
        auto result = client.Get(("/" + path).c_str());
        // No reply at all becomes 0, so a dropped connection counts as a failure wherever 200 is
        // expected.
        return result ? result->status : 0;
    }
};

TEST_F(ConcurrencyTest, NoMessageIsLostAndNoSquareIsTakenTwice) {
    int receiver = registerPlayer("Receiver");
    constexpr int kPlayers = 8;
    constexpr int kMessages = 15;
    // Sized before the threads start: each thread writes only its own element, and nothing
    // reallocates meanwhile.
    std::vector<int> players(kPlayers);
    std::vector<std::string> tokens(kPlayers);
    std::atomic<int> failures{0};
    together(kPlayers, [&](int index, httplib::Client& client) {
        auto answer = client.Get(("/game/register/Sender" + std::to_string(index) + "/code").c_str());
        rapidjson::Document document;
        document.Parse(answer ? answer->body.c_str() : "{}");
        players[index] = document.HasMember("player") ? document["player"]["id"].GetInt() : 0;
        if (document.HasMember("token")) tokens[index] = document["token"].GetString();
        client.set_default_headers({{"Authorization", bearer(tokens[index])}});
        std::string p = std::to_string(players[index]);
        for (int message = 0; message < kMessages; ++message) {
            if (status(client, "messages/create/" + p + "/" + std::to_string(receiver) + "/n/" +
                                   std::to_string(message)) != 200) {
                ++failures;
            }
            if (status(client, "game/player/" + p) != 200) ++failures;
        }
    });
    EXPECT_EQ(failures.load(), 0);
    // Copied after the join, since tokens_ is one container shared by the whole fixture.
    for (int index = 0; index < kPlayers; ++index) tokens_[players[index]] = tokens[index];
    EXPECT_EQ(state(receiver)["messages"].Size(), static_cast<rapidjson::SizeType>(kPlayers * kMessages));
    // The set merges equal squares, so it reaches 8 entries only if all eight differ.
    std::set<std::pair<int, int>> squares;
    for (int player : players) {
        // Also catches the 0 stored when a registration brought no player.
        ASSERT_GT(player, 1);
        rapidjson::Document doc = state(player);
        squares.emplace(doc["villages"][0]["x"].GetInt(), doc["villages"][0]["y"].GetInt());
    }
    EXPECT_EQ(squares.size(), static_cast<size_t>(kPlayers));  // no two players on one square
}

TEST_F(ConcurrencyTest, GoldIsSpentExactlyOnce) {
    int player = registerPlayer("Spender");
    std::string p = std::to_string(player);
    // 50 gold buy ten boosts; sixteen tries race for them.
    together(8, [&](int, httplib::Client& client) {
        client.set_default_headers({{"Authorization", bearer(tokenOf(player))}});
        // Statuses are ignored because six of the 16 tries must fail; which ones is up to the
        // race.
        for (int attempt = 0; attempt < 2; ++attempt) status(client, "products/item/plus/" + p);
    });
    rapidjson::Document doc = state(player);
    EXPECT_EQ(doc["player"]["golds"].GetInt(), 0);
    // Ten boosts of one week add up. Two purchases extending from the same old end would leave
    // fewer weeks for the same gold.
    EXPECT_EQ(timeOf(doc["player"]["plus"]), now() + 10 * 7 * 24 * 3600);
}

TEST_F(ConcurrencyTest, OneNameGoesToOnePlayer) {
    std::atomic<int> winners{0};
    // Each device its own code: the same name and code again is the same
    // player answering a lost reply, not a second claim to the name.
    together(8, [&](int index, httplib::Client& client) {
        auto answer = client.Get("/game/register/Contested/code" + std::to_string(index));
        rapidjson::Document document;
        document.Parse(answer ? answer->body.c_str() : "{}");
        if (document.HasMember("player") && document["player"]["id"].GetInt() > 0) ++winners;
    });
    EXPECT_EQ(winners.load(), 1);
}

}  // namespace
}  // namespace server_tests
