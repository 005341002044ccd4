// The world's storage under use: a new player's square is found near the
// centre without a look at every village, the shared document parts kept
// as written JSON change exactly when what they show changes, and the
// write-ahead log stays short while readers keep snapshots open.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/CommunityWriter.h"
#include "server/Database.h"
#include "server/JsonOut.h"
#include "server/VillageFactory.h"
#include "server/World.h"
#include "server/WorldSchema.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

namespace server_tests {
namespace {

using server::WorldContext;
using Square = std::pair<int, int>;

// Just what a village starts with: a hall and the four fields.
const char* const kBuildings = R"([
  {"ident": "101", "name": "Hall", "cost": {"wood": "1", "stone": "1", "iron": "1", "crop": "1",
   "time": "60", "popelation": "2"}},
  {"ident": "201", "name": "Wood", "cost": {"wood": "1", "stone": "1", "iron": "1", "crop": "1",
   "time": "60", "popelation": "1"}},
  {"ident": "202", "name": "Stone", "cost": {"wood": "1", "stone": "1", "iron": "1", "crop": "1",
   "time": "60", "popelation": "1"}},
  {"ident": "203", "name": "Iron", "cost": {"wood": "1", "stone": "1", "iron": "1", "crop": "1",
   "time": "60", "popelation": "1"}},
  {"ident": "204", "name": "Crop", "cost": {"wood": "1", "stone": "1", "iron": "1", "crop": "1",
   "time": "60", "popelation": "0"}}
])";
const char* const kUnits = R"([
  {"ident": 301, "name": "Pike", "wood": 1, "stone": 1, "iron": 1, "crop": 1, "time": 60, "population": 1,
   "attack": 1, "daTroop": 1, "daCavalry": 1, "daArcher": 1, "speed": 6, "booty": 1, "from": 101}
])";

int ringOf(Square square) { return std::max(std::abs(square.first), std::abs(square.second)); }

class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override { openWorld("world.db3"); }

    // A new world in the file `name` of the test's folder (in a database of
    // its own, in the runs against PostgreSQL).
    void openWorld(const std::string& name) {
        world_.reset();
        database_.reset();
        if (testing_support::postgresRequested())
            database_ = std::make_unique<testing_support::TestDatabase>();
        server::Catalog catalog;
        std::string error;
        ASSERT_TRUE(catalog.loadTexts(kBuildings, kUnits, error)) << error;
        server::WorldOptions options;
        options.file = database_ ? database_->url() : folder_.file(name);
        options.clock = [] { return int64_t{1750000000}; };
        world_ = server::World::open(options, std::move(catalog), error);
        ASSERT_NE(world_, nullptr) << error;
    }

    void write(const std::function<void(WorldContext&)>& work) { ASSERT_TRUE(world_->write(work)); }

    // SQL of the test's own, run on the world's writer.
    void sql(const char* text) {
        write([&](WorldContext& context) { EXPECT_TRUE(context.db.exec(text)) << text; });
    }

    // Villages of the world's own player on `squares`, straight into the
    // table: the registration search must find them on its own.
    void occupy(const std::vector<Square>& squares) {
        write([&](WorldContext& context) {
            for (auto [x, y] : squares) {
                context.db.query("INSERT INTO villages (player_id, name, x, y) VALUES (1, 'Taken', ?, ?)")
                    .bind(1, x)
                    .bind(2, y)
                    .run();
            }
        });
    }

    // What a registration does to the map: a free square near the centre,
    // then a village on it. Returns the square; the village must stand.
    Square registerVillage(int seed) {
        Square square;
        write([&](WorldContext& context) {
            server::VillageFactory factory(context);
            square = factory.freeSquareNearCentre(seed);
            EXPECT_NE(factory.create(1, 0, "New", square.first, square.second, {750, 750, 750, 750}), 0)
                << square.first << "," << square.second;
        });
        return square;
    }

    int mapRadius() {
        int radius = 0;
        world_->read([&](WorldContext& context) { radius = server::WorldSchema::mapRadius(context.db); });
        return radius;
    }

    testing_support::TempDir folder_;
    std::unique_ptr<testing_support::TestDatabase> database_;
    std::unique_ptr<server::World> world_;
};

// Every square of the rings below `rings`, except `holes`.
std::vector<Square> block(int rings, const std::vector<Square>& holes = {}) {
    std::vector<Square> squares;
    for (int x = 1 - rings; x < rings; ++x) {
        for (int y = 1 - rings; y < rings; ++y) {
            if (std::find(holes.begin(), holes.end(), Square{x, y}) == holes.end())
                squares.emplace_back(x, y);
        }
    }
    return squares;
}

// A quarter of the squares within `radius`, chosen at random, as a seeded
// world has them.
std::vector<Square> scattered(int radius) {
    std::vector<Square> squares;
    std::mt19937 random(7);
    for (Square square : block(radius + 1)) {
        if (random() % 4 == 0) squares.push_back(square);
    }
    return squares;
}

TEST_F(StorageTest, RegistrationsTakeFreeSquaresOfTheNearestRingWithRoom) {
    struct Layout {
        const char* what;
        int radius;  // of the map before the registrations
        std::vector<Square> taken;
        int registrations;
    };
    const std::vector<Layout> layouts = {
        {"an empty world fills from the centre, ring by ring", 50, {}, 30},
        {"a taken centre: the ring around it", 50, block(4), 20},
        {"holes in a taken centre are filled first", 50, block(4, {{2, -1}, {0, 3}, {-3, -3}}), 12},
        {"only the corners of ring 1 are free", 50, {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}}, 6},
        {"a full map grows by ten squares", 2, block(3), 10},
        {"a seeded world, a quarter of its squares taken", 10, scattered(10), 60},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        openWorld(std::string(layout.what) + ".db3");
        write([&](WorldContext& context) { server::WorldSchema::setMapRadius(context.db, layout.radius); });
        occupy(layout.taken);
        std::set<Square> taken(layout.taken.begin(), layout.taken.end());
        for (int seed = 1; seed <= layout.registrations; ++seed) {
            int nearest = 0;
            while (static_cast<int>(block(nearest + 1).size()) ==
                   static_cast<int>(std::count_if(taken.begin(), taken.end(),
                                                  [&](Square square) { return ringOf(square) <= nearest; })))
                ++nearest;
            Square square = registerVillage(seed);
            EXPECT_EQ(ringOf(square), nearest) << square.first << "," << square.second;
            EXPECT_LE(ringOf(square), mapRadius());
            EXPECT_TRUE(taken.insert(square).second) << square.first << "," << square.second << " twice";
        }
    }
}

TEST_F(StorageTest, SquaresFreedInsideTheCentreAreTakenAgain) {
    occupy(block(3));
    EXPECT_EQ(ringOf(registerVillage(1)), 3);  // the search now starts at ring 3
    // A village gone, whatever removed it, leaves its square to the next.
    sql("DELETE FROM villages WHERE x = 1 AND y = 0");
    EXPECT_EQ(registerVillage(2), (Square{1, 0}));
    sql("UPDATE villages SET x = 30, y = 30 WHERE x = -2 AND y = 2");
    EXPECT_EQ(registerVillage(3), (Square{-2, 2}));
    EXPECT_EQ(ringOf(registerVillage(4)), 3);
}

// The shared parts as the cache gives them and as they are written afresh,
// with the generations they are cached under.
struct Parts {
    std::string cached;
    std::string fresh;
    int64_t playersGeneration = 0;
    int64_t mapGeneration = 0;
};

std::string writeParts(WorldContext& context) {
    server::JsonOut out;
    out.startObject();
    server::CommunityWriter community(context, out);
    community.playersAndAlliances();
    community.map();
    out.endObject();
    return out.str();
}

TEST_F(StorageTest, CachedPartsChangeExactlyWithWhatTheyShow) {
    sql("INSERT INTO players (id, name) VALUES (2, 'Annabel'), (3, 'Bobbert')");
    write([](WorldContext& context) {
        server::VillageFactory(context).create(2, 0, "Annabel's village", 0, 0, {750, 750, 750, 750});
        server::VillageFactory(context).create(3, 0, "Bobbert's village", 1, 0, {750, 750, 750, 750});
    });
    auto readParts = [this] {
        Parts parts;
        world_->read([&](WorldContext& context) {
            parts.cached = writeParts(context);
            WorldContext uncached{context.db, context.catalog, context.time, context.now, nullptr};
            parts.fresh = writeParts(uncached);
            parts.playersGeneration = server::WorldSchema::communityGeneration(context.db);
            server::Query map = context.db.query("SELECT value FROM meta WHERE key = 'map'");
            parts.mapGeneration = map.step() ? map.int64(0) : -1;
        });
        return parts;
    };

    struct Change {
        const char* what;
        const char* sql;
        bool players;  // the players' and alliances' part changes
        bool map;
    };
    const Change changes[] = {
        {"a new name shows on the map only", "UPDATE villages SET name = 'Elsewhere' WHERE player_id = 2",
         false, true},
        {"the same name again changes nothing", "UPDATE villages SET name = 'Elsewhere' WHERE player_id = 2",
         false, false},
        {"stocks are in neither", "UPDATE villages SET wood = wood + 5, updated_at = updated_at + 1", false,
         false},
        {"the same population again changes nothing", "UPDATE villages SET population = population", false,
         false},
        {"a grown population shows in both",
         "UPDATE villages SET population = population + 3 WHERE player_id = 2", true, true},
        {"a new owner shows in both", "UPDATE villages SET player_id = 3 WHERE player_id = 2", true, true},
        {"a moved village shows on the map only", "UPDATE villages SET x = 7 WHERE x = 1", false, true},
        {"points show among the players only", "UPDATE players SET attacking = attacking + 12 WHERE id = 2",
         true, false},
        {"gold is in neither", "UPDATE players SET golds = golds + 5", false, false},
        {"a new alliance shows among the players' part only",
         "INSERT INTO alliances (name, description, founder_id, created_at) VALUES ('Order', '', 2, 0)", true,
         false},
        {"a new village shows in both",
         "INSERT INTO villages (player_id, name, x, y, population) VALUES (3, 'Camp', 20, 20, 4)", true,
         true},
        {"a removed village shows in both", "DELETE FROM villages WHERE name = 'Camp'", true, true},
    };
    Parts before = readParts();
    ASSERT_EQ(before.cached, before.fresh);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        sql(change.sql);
        Parts after = readParts();
        EXPECT_EQ(after.cached, after.fresh);
        EXPECT_EQ(after.playersGeneration != before.playersGeneration, change.players);
        EXPECT_EQ(after.mapGeneration != before.mapGeneration, change.map);
        before = after;
    }
}

long fileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// Without the writer's restarts the log of this test grows past 30 MB:
// the two readers take turns so that one of them always holds a snapshot.
TEST_F(StorageTest, TheLogStaysShortWhileReadersKeepSnapshotsOpen) {
    if (database_) GTEST_SKIP() << "PostgreSQL keeps its own log";
    sql("INSERT INTO players (id, name) VALUES (2, 'Annabel')");
    std::atomic<bool> writing{true};
    auto reader = [&] {
        while (writing) {
            world_->read([](WorldContext& context) {
                server::Query query = context.db.query("SELECT COUNT(*) FROM messages");
                query.step();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            });
        }
    };
    std::thread first(reader);
    std::this_thread::sleep_for(std::chrono::microseconds(150));
    std::thread second(reader);
    const std::string text(1000, 'x');
    long largest = 0;
    for (int message = 0; message < 3000; ++message) {
        write([&](WorldContext& context) {
            context.db
                .query(
                    "INSERT INTO messages (sender, receiver, title, text, created_at) VALUES (2, 2, 'Note', ?, "
                    "0)")
                .bind(1, text)
                .run();
        });
        largest = std::max(largest, fileSize(folder_.file("world.db3-wal")));
    }
    writing = false;
    first.join();
    second.join();
    EXPECT_LT(largest, 16L << 20);
}

}  // namespace
}  // namespace server_tests
