// A world moved to a SQLite file and from there into a new world (a new
// PostgreSQL database in the runs against PostgreSQL) answers every player
// as it did before, to the byte, and goes on with ids of its own.

#include "ServerFixture.h"
#include "server/Database.h"
#include "server/WorldTransfer.h"

namespace server_tests {
namespace {

class WorldTransferTest : public ServerFixture {
  protected:
    // Players with a little of everything: buildings queued, an army on
    // the road, a report, letters, an alliance with a forum thread.
    std::vector<int> furnish() {
        int first = registerPlayer("Hester%20Vane");
        int second = registerPlayer("Osric");
        std::string a = std::to_string(first);
        std::string b = std::to_string(second);
        std::string v = std::to_string(villageOf(first));
        std::string w = std::to_string(villageOf(second));
        jsonAs(first, "building/create/" + v + "/1/2/105");
        advance(1000);
        jsonAs(first, "building/create/" + v + "/1/3/106");
        advance(1000);
        jsonAs(first, "village/research/" + v + "/301");
        advance(1000);
        jsonAs(first, "training/create/301/3/" + v);
        advance(3000);
        jsonAs(first, "building/create/" + v + "/0/5/201");
        jsonAs(first, "armies/send/" + v + "/" + w + "/2/301:3:1");
        jsonAs(second, "messages/create/" + b + "/" + a + "/Hail/Caf%C3%A9%20%E2%80%94%20%27quoted%27");
        jsonAs(first, "alliances/create/" + a + "/Wardens/Of%20the%20north");
        jsonAs(first, "forum/" + a + "/1/0/First/Welcome");
        advance(37);  // stock in odd fractions
        return {first, second};
    }

    // Every village's stock, to the last bit.
    static std::vector<double> stocks(const std::string& location) {
        std::string error;
        std::unique_ptr<server::Database> db = server::Database::open(location, error);
        EXPECT_TRUE(db) << error;
        std::vector<double> all;
        if (!db) return all;
        server::Query query = db->query("SELECT wood, stone, iron, crop FROM villages ORDER BY id");
        while (query.step()) {
            for (int column = 0; column < 4; ++column) all.push_back(query.real(column));
        }
        return all;
    }

    std::vector<std::string> answers(const std::vector<int>& players) {
        std::vector<std::string> all;
        for (int player : players) all.push_back(getAs(player, "game/player/" + std::to_string(player)).body);
        all.push_back(get("game/world").body);
        all.push_back(get("game/players").body);
        return all;
    }
};

TEST_F(WorldTransferTest, AWorldMovedThereAndBackAnswersAsBefore) {
    std::vector<int> players = furnish();
    std::vector<std::string> before = answers(players);
    stop();
    std::string file = "sqlite:" + folder_.file("moved.db3");
    testing_support::TestDatabase second;
    std::string back = onPostgres() ? second.url() : folder_.file("back.db3");
    std::string error;
    long out = 0;
    long in = 0;
    ASSERT_TRUE(server::WorldTransfer::copy(worldLocation(), file, out, error)) << error;
    ASSERT_TRUE(server::WorldTransfer::copy(file, back, in, error)) << error;
    EXPECT_GT(out, 20);
    EXPECT_EQ(in, out);
    std::vector<double> stock = stocks(worldLocation());
    EXPECT_EQ(stocks(back), stock);
    ASSERT_FALSE(stock.empty());

    server::ServerConfig moved = config();
    moved.database = back;
    start(moved);
    EXPECT_EQ(answers(players), before);
    // Ids go on after the highest copied, and the old tokens still work.
    EXPECT_GT(registerPlayer("Newcomer"), players.back());
    EXPECT_EQ(getAs(players[0], "game/player/" + std::to_string(players[0])).status, 200);
    // The army still marches, and fights once it arrives.
    advance(100000);
    EXPECT_EQ(state(players[1])["reports"].Size(), 1u);
}

TEST_F(WorldTransferTest, AWorldIsNeverCopiedOverAnother) {
    furnish();
    stop();
    std::string error;
    long rows = 0;
    std::string file = "sqlite:" + folder_.file("copy.db3");
    ASSERT_TRUE(server::WorldTransfer::copy(worldLocation(), file, rows, error)) << error;
    // Into a world that has players: refused, and the target keeps them.
    EXPECT_FALSE(server::WorldTransfer::copy(file, worldLocation(), rows, error));
    EXPECT_NE(error.find("already holds a world"), std::string::npos) << error;
    start();
    EXPECT_NE(get("game/players").body.find("Osric"), std::string::npos);
    // From a store that cannot be opened: a clear reason, nothing written.
    EXPECT_FALSE(
        server::WorldTransfer::copy("postgresql://nobody:secret@127.0.0.1:1/none", file, rows, error));
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

}  // namespace
}  // namespace server_tests
