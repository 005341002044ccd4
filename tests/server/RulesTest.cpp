// The shared rules against the worked examples the screens are built on:
// what a dialog shows must be what the server charges.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rules/Economy.h"
#include "rules/GameRules.h"
#include "rules/Military.h"
#include "rules/Travel.h"
#include "rules/Winners.h"
#include "rules/WorldSpeed.h"

namespace {

// Each expected time fits distance × 1200 / speed: the step from 0,0 to 3,4 is 5 squares long, so
// speed 15 gives 5 × 1200 / 15 = 400 seconds and speed 6 gives 1000.
TEST(RulesTest, TravelTimesMatchTheCountdowns) {
    struct Case {
        float ax, ay, bx, by;
        int speed;
        int seconds;
    };
    const Case cases[] = {
        {0, 0, 3, 4, 15, 400},    // 0:06:40 on the send dialogs
        {0, 0, 3, 4, 6, 1000},    // three across and four up at speed 6
        {7, 7, 7, 7, 5, 0},       // the same square
        {3, 4, 0, 0, 6, 1000},    // direction does not matter
        {-2, -3, 1, 1, 15, 400},  // negative coordinates
        {0, 0, 1, 0, 0, 1200},    // a damaged speed of 0 counts as 1
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
        // route tells which row it was.
        EXPECT_EQ(rules::travelSeconds(c.ax, c.ay, c.bx, c.by, c.speed), c.seconds)
            << c.ax << "," << c.ay << " to " << c.bx << "," << c.by << " at " << c.speed;
    }
}

// The server's clock and the client's dialogs both scale through these, so
// each row is a time a dialog shows and the server waits for alike.
TEST(RulesTest, TheWorldsSpeedDividesDurationsAndMultipliesRates) {
    struct Case {
        const char* note;
        double speed;
        // Wide enough for the INT64_MAX row of the durations; the rates share this struct and are
        // narrowed to int at the call.
        int64_t game;   // a duration (or rate) of the rules
        int64_t world;  // worldSeconds (or worldRate) of it
    };
    // Durations round up, so a wait never ends early: 280 / 200 = 1.4 becomes 2, and 100 / 0.3 =
    // 333.3 becomes 334. Zero and negative durations give 0, while a speed that is zero, negative,
    // NaN or infinite is taken as 1.
    const Case durations[] = {
        {"the game's own pace", 1, 280, 280},
        {"a store barn at 200: 1.4 s, rounded up", 200, 280, 2},
        {"one second never ends at once", 200, 1, 1},
        {"a whole division stays whole", 10, 300, 30},
        {"a slow world doubles the time", 0.5, 320, 640},
        {"0.3 of a second past the whole, rounded up", 0.3, 100, 334},
        {"nothing takes nothing", 200, 0, 0},
        {"a negative duration takes nothing", 200, -5, 0},
        {"a speed that is no speed counts as 1", 0, 280, 280},
        {"so does a negative one", -200, 280, 280},
        {"and one that is not a number", NAN, 280, 280},
        {"and an infinite one", INFINITY, 280, 280},
        {"the longest wait in the slowest world saturates", rules::kSlowestSpeed, INT64_MAX, INT64_MAX},
    };
    for (const Case& c : durations) {
        // Adds the row's note to a failure inside this pass of the loop; the trace ends with the
        // pass.
        SCOPED_TRACE(c.note);
        EXPECT_EQ(rules::worldSeconds(c.game, c.speed), c.world);
    }
    // Back to game seconds, for what the time left costs to speed up.
    EXPECT_EQ(rules::gameSeconds(2, 200), 400);
    // The way back rounds up too, so a round trip can grow: 100 game seconds become 334 world
    // seconds above, and those become 101 here.
    EXPECT_EQ(rules::gameSeconds(334, 0.3), 101);  // 100.2, rounded up
    // The product would not fit in 64 bits, so the result stays at the largest value instead of
    // wrapping.
    EXPECT_EQ(rules::gameSeconds(INT64_MAX, 1e6), INT64_MAX);
    EXPECT_EQ(rules::gameSeconds(0, 200), 0);

    // Rates are multiplied and cut toward zero, unlike durations: 5 × 0.5 = 2.5 gives 2, and -2.5
    // gives -2 rather than -3.
    const Case rates[] = {
        {"a level 2 field at 200", 200, 48, 9600},
        {"the game's own pace", 1, 48, 48},
        {"half a crop an hour is cut off", 0.5, 5, 2},
        {"toward zero for a village that starves", 0.5, -5, -2},
        {"a damaged speed counts as 1", -3, 48, 48},
        {"past the int range it saturates", 1e6, INT_MAX, INT_MAX},
    };
    for (const Case& c : rates) {
        SCOPED_TRACE(c.note);
        // The cast loses nothing, since the largest rate in the table is INT_MAX itself.
        EXPECT_EQ(rules::worldRate(static_cast<int>(c.game), c.speed), c.world);
    }
}

TEST(RulesTest, ProductionStorageAndUpkeep) {
    EXPECT_EQ(rules::fieldProduction(1) + rules::fieldProduction(2) + rules::fieldProduction(3), 168);
    EXPECT_EQ(rules::fieldProduction(0), 0);
    EXPECT_EQ(rules::fieldResource(204), rules::kCrop);
    // An ident that is no resource field yields -1, so callers must check before using the result
    // as an index.
    EXPECT_EQ(rules::fieldResource(101), -1);
    EXPECT_EQ(rules::storageCapacity(std::vector<int>{}), rules::kBaseStorage);
    // The base stays and every store adds its own share; both shares fit 1000 × level squared,
    // 4000 at level 2 and 400000 at level 20.
    EXPECT_EQ(rules::storageCapacity(std::vector<int>{2, 20}), 1000 + 4000 + 400000);
    EXPECT_EQ(rules::armyUpkeep(10, 2), 20);
    EXPECT_EQ(rules::populationUpkeep(0, 5), 0);
    EXPECT_EQ(rules::populationUpkeep(3, 2), 6);
}

TEST(RulesTest, TransportMarketAndExchange) {
    // The second argument multiplies: 2 × 500 with a first argument of 0, 1 × 600 with a first
    // argument of 1, and nothing at all when it is 0.
    EXPECT_EQ(rules::transportCapacity(0, 2), 1000);
    EXPECT_EQ(rules::transportCapacity(3, 0), 0);
    EXPECT_EQ(rules::transportCapacity(1, 1), 600);
    EXPECT_EQ(rules::packageGold(250), 1);
    EXPECT_EQ(rules::packageGold(10000), 30);
    EXPECT_EQ(rules::packageGold(50000), 120);
    // An amount between two packages is not rounded to a neighbour; 0 means there is no such
    // package.
    EXPECT_EQ(rules::packageGold(300), 0);
    // Ten percent on top of the amount, as in all three rows.
    EXPECT_EQ(rules::exchangeSellAmount(100), 110);
    EXPECT_EQ(rules::exchangeSellAmount(500), 550);
    EXPECT_EQ(rules::exchangeSellAmount(2500), 2750);
    EXPECT_EQ(rules::resourceFromName("iron"), rules::kIron);
    EXPECT_EQ(rules::resourceFromName("gold"), -1);
}

TEST(RulesTest, BoostsConstructionAndSelling) {
    EXPECT_EQ(rules::boostDays(rules::boostFromName("wood")), 5);
    EXPECT_EQ(rules::boostDays(rules::boostFromName("plus")), 7);
    EXPECT_EQ(rules::boostDays(rules::boostFromName("shield")), 3);
    EXPECT_EQ(rules::boostSeconds(rules::boostFromName("training")), 3 * 24 * 3600);
    // An unknown name maps to None rather than to some boost.
    EXPECT_EQ(rules::boostFromName("gold"), rules::Boost::None);
    EXPECT_EQ(rules::workerSlots(false), 2);
    EXPECT_EQ(rules::workerSlots(true), 4);
    // The prices fit base × 1.4 to the power of the level, cut to a whole number: 196 at level 2,
    // of which half, 98, is refunded, and 274 at level 3.
    EXPECT_EQ(rules::sellRefund(rules::priceInLevel(100, 2)), 98);
    EXPECT_EQ(rules::speedUpCost(1), 1);
    // One gold for each hour begun: exactly 3600 seconds still cost 1, one second more costs 2.
    EXPECT_EQ(rules::speedUpCost(3600), 1);
    EXPECT_EQ(rules::speedUpCost(3601), 2);
    // The construction dialogs' examples, which the server charges as well.
    EXPECT_EQ(rules::priceInLevel(100, 3), 274);
    EXPECT_EQ(rules::constructionTime(900, 10), 210);
}

TEST(RulesTest, TrainingResearchAndSettlers) {
    // Time grows in step with the second argument: 3 × 97 = 291.
    EXPECT_EQ(rules::trainingTime(300, 3), 291);
    EXPECT_EQ(rules::trainingTime(300, 1), 97);
    // The boost halves the time and drops the fraction, 145.5 to 145.
    EXPECT_EQ(rules::boostedTrainingTime(291, true), 145);
    EXPECT_EQ(rules::trainingCost(100, 3), 300);
    EXPECT_EQ(rules::researchTime(301, 600), 2000);
    EXPECT_EQ(rules::researchCost(310, 100), 500);
    EXPECT_EQ(rules::improvementCost(1, 45), 251);
    EXPECT_EQ(rules::improvementCost(2, 10), 224);
    EXPECT_EQ(rules::settlerRoom(0, 0), 3);
    EXPECT_EQ(rules::settlerRoom(1, 2), 0);
    // The results fit 3 less both arguments, held at 0: here 3 - 2 - 2 would be -1.
    EXPECT_EQ(rules::settlerRoom(2, 2), 0);
}

TEST(RulesTest, BattlesFavourTheStrongerSide) {
    rules::BattleLosses win = rules::battleLosses(400, 100, false);
    EXPECT_TRUE(win.attackerWon);
    EXPECT_DOUBLE_EQ(win.defender, 1.0);
    EXPECT_DOUBLE_EQ(win.attacker, 0.125);  // (100 / 400)^1.5
    rules::BattleLosses loss = rules::battleLosses(100, 400, false);
    EXPECT_FALSE(loss.attackerWon);
    EXPECT_DOUBLE_EQ(loss.attacker, 1.0);
    EXPECT_DOUBLE_EQ(loss.defender, 0.125);
    // A raid halves both sides' losses from the first battle: 0.125 to 0.0625 and 1.0 to 0.5.
    rules::BattleLosses raid = rules::battleLosses(400, 100, true);
    EXPECT_DOUBLE_EQ(raid.attacker, 0.0625);
    EXPECT_DOUBLE_EQ(raid.defender, 0.5);
    // With no attack strength the attacker loses everything, and the zero causes no division
    // trouble.
    EXPECT_DOUBLE_EQ(rules::battleLosses(0, 10, false).attacker, 1.0);
    EXPECT_EQ(rules::casualties(10, 0.125), 1);
    // Losses round to the nearest unit: 1.6 gives 2, while 1.25 above gives 1.
    EXPECT_EQ(rules::casualties(10, 0.16), 2);
    EXPECT_EQ(rules::casualties(3, 1.0), 3);
    EXPECT_EQ(rules::unitClass(108), rules::UnitClass::Cavalry);
    EXPECT_EQ(rules::unitClass(116), rules::UnitClass::Archer);
    EXPECT_EQ(rules::unitClass(105), rules::UnitClass::Troop);
}

TEST(RulesTest, BootyIsSharedOutAsEvenlyAsTheStocksAllow) {
    const int64_t stocks[4] = {1000, 10, 1000, 1000};
    // Left unset on purpose of the call's contract: splitBooty has to write all four entries.
    int64_t taken[4];
    // An even share would be 100 each; stone has only 10, which leaves 390 for the other three.
    rules::splitBooty(400, stocks, taken);
    EXPECT_EQ(taken[0] + taken[1] + taken[2] + taken[3], 400);
    EXPECT_EQ(taken[1], 10);  // what stone lacks comes from the others
    const int64_t poor[4] = {5, 0, 3, 0};
    // The room exceeds the 8 in stock, so each stock is emptied and no more is taken.
    rules::splitBooty(400, poor, taken);
    EXPECT_EQ(taken[0], 5);
    EXPECT_EQ(taken[2], 3);
    // The array still held 10 for stone from the first split, so this also shows that old entries
    // are overwritten.
    EXPECT_EQ(taken[1] + taken[3], 0);
}

TEST(RulesTest, WinnersPrizes) {
    // Places count from 0, so 0 is the winner; from the fourth place on the test expects no prize.
    EXPECT_EQ(rules::prizeForPlace(0), 50);
    EXPECT_EQ(rules::prizeForPlace(1), 25);
    EXPECT_EQ(rules::prizeForPlace(2), 10);
    EXPECT_EQ(rules::prizeForPlace(3), 0);
    EXPECT_EQ(rules::rankingFromName("defend"), rules::Ranking::Defence);
    EXPECT_EQ(rules::rankingName(rules::Ranking::Raid), "raid");
}

}  // namespace
