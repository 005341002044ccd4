// Numbers at the far ends of their ranges, where arithmetic on them once
// overflowed: squares on the corners of the int range (founding once let a
// village through at INT_MIN, so older worlds may hold one), armies of
// billions and the longest waits. Through the game service over a real
// world where a request reaches them; in the shared rules where only a
// screen or a damaged catalog does.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ServiceFixture.h"
#include "rules/Economy.h"
#include "rules/Military.h"
#include "rules/Travel.h"
#include "server/Armies.h"
#include "server/BattleReport.h"
#include "server/Database.h"

namespace server_tests {
namespace {

TEST(BadNumbersRulesTest, ExtremeInputsSaturateInsteadOfOverflowing) {
    struct Case {
        const char* what;
        int64_t got;
        int64_t expected;
    };
    // Read at run time: an overflow folded at compile time gives whatever
    // the compiler makes of it, not what the running program did.
    volatile float low = static_cast<float>(INT_MIN);
    volatile float high = static_cast<float>(INT_MAX);
    volatile float infinite = INFINITY;
    volatile int most = INT_MAX;
    volatile int least = INT_MIN;
    volatile int fiftyMillion = 50000000;
    volatile int64_t longest = INT64_MAX;
    const Case cases[] = {
        // 4.3e11 seconds, which the cast to int had no answer for.
        {"centre to INT_MIN on one axis", rules::travelSeconds(0, 0, low, 0, 6), INT_MAX},
        // dx² + dy² = 2^63, one past the 64-bit range.
        {"centre to the INT_MIN corner", rules::travelSeconds(0, 0, low, low, 6), INT_MAX},
        // dx = 2^32, whose square alone is past it.
        {"corner to corner", rules::travelSeconds(high, low, low, high, 1), INT_MAX},
        {"an infinite coordinate", rules::travelSeconds(0, 0, infinite, 0, 15), INT_MAX},
        // No distance, as the client's countdown shows it.
        {"a coordinate that is not a number", rules::travelSeconds(0, 0, NAN, 0, 15), 0},
        // The longest catalog time at fifty million units passed 64 bits
        // and wrapped round to a negative time.
        {"training 50,000,000 units of INT_MAX s", rules::trainingTime(most, fiftyMillion), INT_MAX},
        {"training INT_MIN units of INT_MAX s", rules::trainingTime(most, least), INT_MIN},
        // A full batch stays exact: 300 × 97 × 100000 / 300.
        {"a full batch", rules::trainingTime(300, rules::kMaxBatchSize), 9700000},
        // Rounding up by adding 3599 first wrapped round to a negative price.
        {"speeding up the longest wait", rules::speedUpCost(longest), INT_MAX},
        {"speeding up two hours and a second", rules::speedUpCost(7201), 3},
        // A double brought into 64 bits: the plain cast of anything past
        // the range gave INT64_MIN, whichever end it was past.
        {"1e300 rounded down", rules::floorToInt64(1e300), INT64_MAX},
        {"+inf rounded down", rules::floorToInt64(INFINITY), INT64_MAX},
        {"2^63, one past INT64_MAX", rules::floorToInt64(9223372036854775808.0), INT64_MAX},
        {"-1e300 rounded down", rules::floorToInt64(-1e300), INT64_MIN},
        {"-2^63 is INT64_MIN itself", rules::floorToInt64(-9223372036854775808.0), INT64_MIN},
        {"NaN rounded down", rules::floorToInt64(NAN), 0},
        {"-0.5 rounded down", rules::floorToInt64(-0.5), -1},
        {"749.5 rounded down", rules::floorToInt64(749.5), 749},
        {"1e300 rounded up", rules::ceilToInt64(1e300), INT64_MAX},
        {"NaN rounded up", rules::ceilToInt64(NAN), 0},
        {"-0.5 rounded up", rules::ceilToInt64(-0.5), 0},
        {"1.6 rounded up", rules::ceilToInt64(1.6), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// A world with one player, alice, whose requests go straight to the game
// service, and SQL at hand for what no request can make: villages where
// founding no longer lets them stand, and armies of billions.
class BadNumbersTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        if (HasFatalFailure()) return;
        rapidjson::Document registered = json("/game/register/alice/code");
        ASSERT_TRUE(registered.HasMember("token"));
        alice_ = registered["player"]["id"].GetInt();
        bearer_ = std::string("Bearer ") + registered["token"].GetString();
        village_ = state()["villages"][0]["id"].GetInt();
    }

    rapidjson::Document json(const std::string& target) {
        server::Answer answer = service_->handle(target, bearer_);
        EXPECT_EQ(answer.status, 200) << target << ": " << answer.body;
        rapidjson::Document document;
        document.Parse(answer.body.c_str());
        return document;
    }

    rapidjson::Document state() { return json("/game/player/" + std::to_string(alice_)); }

    void change(const std::function<void(server::WorldContext&)>& work) { ASSERT_TRUE(world_->write(work)); }

    // A village of the world's own player on (x, y).
    int wildVillage(int x, int y) {
        int village = 0;
        change([&](server::WorldContext& context) {
            context.db.query("INSERT INTO villages (player_id, name, x, y) VALUES (1, 'Far hamlet', ?, ?)")
                .bind(1, x)
                .bind(2, y)
                .run();
            village = static_cast<int>(context.db.lastInsertId());
        });
        return village;
    }

    void addPikes(int count, int level) {
        change([&](server::WorldContext& context) {
            server::Armies(context).add(alice_, village_, village_, {301, count, level});
        });
    }

    std::string send(int target, const std::string& units) {
        return "/armies/send/" + std::to_string(village_) + "/" + std::to_string(target) + "/2/" + units;
    }

    int alice_ = 0;
    int village_ = 0;
    std::string bearer_;
};

// Before, the first march arrived at once (the cast gave INT_MIN seconds,
// which count as none) and the others at whatever the wrapped square gave.
// A unit standing at two levels is one line of a battle report: 1.5
// billion of each used to wrap round to a negative count.
TEST(BadNumbersReportTest, AUnitsLinesAddUpWithoutWrappingRound) {
    server::ReportUnits units;
    units.add(301, 1500000000, 1500000000);
    units.add(301, 1500000000, 1500000000);
    units.add(302, INT_MIN, INT_MIN);
    units.add(302, -1, -1);
    EXPECT_EQ(units.units[301], std::make_pair(INT_MAX, INT_MAX));
    EXPECT_EQ(units.units[302], std::make_pair(INT_MIN, INT_MIN));
}

TEST_F(BadNumbersTest, MarchesToTheCornersOfTheRangeTakeTheLongestTime) {
    struct Case {
        const char* what;
        int fromX, fromY, toX, toY;
    };
    const Case cases[] = {
        {"to the square founding once let through", 0, 0, INT_MIN, 0},
        {"to the INT_MIN corner", 0, 0, INT_MIN, INT_MIN},
        {"from one corner to the other", INT_MAX, INT_MIN, INT_MIN, INT_MAX},
    };
    addPikes(10, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        change([&](server::WorldContext& context) {
            context.db.query("UPDATE villages SET x = ?, y = ? WHERE id = ?")
                .bind(1, c.fromX)
                .bind(2, c.fromY)
                .bind(3, village_)
                .run();
        });
        int target = wildVillage(c.toX, c.toY);
        json(send(target, "301:1:0"));
        int64_t journey = -1;
        ASSERT_TRUE(world_->read([&](server::WorldContext& context) {
            server::Query query = context.db.query("SELECT end - start FROM movements WHERE target_id = ?");
            query.bind(1, target);
            if (query.step()) journey = query.int64(0);
        }));
        EXPECT_EQ(journey, INT_MAX);
    }
}

// 1.5 billion pikes at each of two levels. Their count summed over the
// levels wrapped round to a negative upkeep that fed the village, and one
// group's attack (count × 40) to a negative strength that lost outright.
TEST_F(BadNumbersTest, AnArmyOfBillionsEatsAndWinsWithoutWrappingRound) {
    addPikes(1500000000, 0);
    addPikes(1500000000, 1);
    clock_ += 3600;
    EXPECT_EQ(state()["villages"][0]["crop"].GetDouble(), 0.0);

    int target = wildVillage(2, 0);
    json(send(target, "301:1500000000:0"));
    clock_ += 24 * 3600;
    state();
    std::string body;
    ASSERT_TRUE(world_->read([&](server::WorldContext& context) {
        server::Query query = context.db.query("SELECT body FROM reports WHERE player_id = ?");
        query.bind(1, alice_);
        if (query.step()) body = query.text(0);
    }));
    rapidjson::Document report;
    report.Parse(body.c_str());
    ASSERT_TRUE(report.IsObject()) << body;
    EXPECT_TRUE(report.HasMember("booty")) << body;
    EXPECT_EQ(report["attacker"]["army"]["301"]["dead"].GetInt(), 0) << body;
}

// Stocks written into the world file as a damaged or hand-edited world
// would hold them, read back through the player's state the client
// imports. A stock past 64 bits went out as -9223372036854775808: the
// cast of floor(1e300) has no answer and gave INT64_MIN. (The world file
// keeps no NaN: SQLite stores it as NULL, which the column refuses; the
// rule's own table above has it.)
TEST_F(BadNumbersTest, StocksPastSixtyFourBitsGoOutAtTheNearestEnd) {
    struct Case {
        const char* note;
        double stored;
        int64_t sent;
    };
    const Case cases[] = {
        {"10^15, which the client's top bar once showed as -2147483648", 1e15, 1000000000000000},
        {"3 * 10^9, past 32 bits only", 3e9, 3000000000},
        {"1e300", 1e300, INT64_MAX},
        {"+inf", INFINITY, INT64_MAX},
        {"-1e300", -1e300, INT64_MIN},
        {"a debt of one, as it is", -1, -1},
        {"a fraction, rounded down as ever", 749.5, 749},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Stored now, so that nothing grows or is eaten before the answer.
        change([&](server::WorldContext& context) {
            context.db.query("UPDATE villages SET wood = ?, iron = ?, updated_at = ? WHERE id = ?")
                .bind(1, c.stored)
                .bind(2, c.stored)
                .bind(3, clock_)
                .bind(4, village_)
                .run();
        });
        rapidjson::Document answer = state();
        for (const char* resource : {"wood", "iron"}) {
            const rapidjson::Value& stock = answer["villages"][0][resource];
            ASSERT_TRUE(stock.IsInt64()) << resource;
            EXPECT_EQ(stock.GetInt64(), c.sent) << resource;
        }
    }
}

}  // namespace
}  // namespace server_tests
