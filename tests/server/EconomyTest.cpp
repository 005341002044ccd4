// Construction, production, the market, boosts, founding and shipments,
// with the world's clock moved by the test.

#include <cmath>

#include "ServerFixture.h"
#include "rules/WorldSpeed.h"
#include "server/Database.h"

namespace server_tests {
namespace {

// One registered player and his first village, driven through request paths as a client would.
// Time passes only where a test calls advance, so two states taken without one between them differ
// just by what was ordered. A refused order still answers with the player's state, so refusals
// show as a queue, a stock or a level that has not changed.
class EconomyTest : public ServerFixture {
  protected:
    void SetUp() override {
        // The base has to be set up first, since the registration below goes through it.
        ServerFixture::SetUp();
        player_ = registerPlayer("Builder");
        village_ = villageOf(player_);
        v_ = std::to_string(village_);
        p_ = std::to_string(player_);
    }

    // Returns a pointer into doc, or null where nothing stands. The pointer is good only while doc
    // lives: a temporary state passed in must be read within the same statement.
    static const rapidjson::Value* slot(const rapidjson::Document& doc, int side, int position) {
        for (const auto& building : doc["buildings"].GetArray()) {
            if (building["side"].GetInt() == side && building["position"].GetInt() == position)
                return &building;
        }
        return nullptr;
    }

    // The village is given by its place in the answer's list, not by its id: 0 is the first
    // village, 1 the one founded later.
    static int stock(const rapidjson::Document& doc, const char* resource, size_t village = 0) {
        return doc["villages"][static_cast<rapidjson::SizeType>(village)][resource].GetInt();
    }

    // Orders a building and lets it finish.
    rapidjson::Document build(int inner, int position, int type) {
        // Here 1 is the centre and 0 the fields, the same number that slot compares with a
        // building's side.
        json("building/create/" + v_ + "/" + std::to_string(inner) + "/" + std::to_string(position) + "/" +
             std::to_string(type));
        // Longer than any job ordered through this helper at normal speed, such as the store's 300
        // s, so the queue is free again for the next order.
        advance(1000);
        return state(player_);
    }

    int player_ = 0;
    int village_ = 0;
    std::string v_;
    std::string p_;
};

TEST_F(EconomyTest, ConstructionChargesWaitsAndRaisesTheLevel) {
    rapidjson::Document ordered = json("building/create/" + v_ + "/1/2/102");
    ASSERT_EQ(ordered["queue"].Size(), 1u);
    const rapidjson::Value& job = ordered["queue"][0];
    EXPECT_EQ(job["type"].GetInt(), 1);
    EXPECT_EQ(job["item"].GetInt(), 102);
    EXPECT_EQ(job["position"].GetInt(), 2);
    EXPECT_EQ(timeOf(job["end"]) - timeOf(job["start"]), 300);  // (100 × 900 / 100) / 3
    // A new village holds 750 of each resource, and the store's 100 wood is taken when it is
    // ordered, not when it is finished.
    EXPECT_EQ(stock(ordered, "wood"), 650);
    ASSERT_NE(slot(ordered, 1, 2), nullptr);
    EXPECT_EQ((*slot(ordered, 1, 2))["level"].GetInt(), 0);

    // One second short of the 300 the building must still be at level 0; the next second, the
    // job's very end, already counts as finished.
    advance(299);
    EXPECT_EQ((*slot(state(player_), 1, 2))["level"].GetInt(), 0);
    advance(1);
    rapidjson::Document built = state(player_);
    EXPECT_EQ((*slot(built, 1, 2))["level"].GetInt(), 1);
    EXPECT_EQ(built["queue"].Size(), 0u);
    EXPECT_EQ(built["villages"][0]["stores"].GetInt(), 2000);
    EXPECT_EQ(built["villages"][0]["population"].GetInt(), 6);

    int store = (*slot(built, 1, 2))["id"].GetInt();
    rapidjson::Document upgrading = json("building/upgrade/" + std::to_string(store));
    // No time passes between the two states, so nothing produced blurs the difference and it is
    // exactly the price of level 2.
    EXPECT_EQ(stock(built, "iron") - stock(upgrading, "iron"), 140);
    EXPECT_EQ(timeOf(upgrading["queue"][0]["end"]) - timeOf(upgrading["queue"][0]["start"]), 420);
    // The same building cannot be upgraded twice at once.
    EXPECT_EQ(json("building/upgrade/" + std::to_string(store))["queue"].Size(), 1u);
}

TEST_F(EconomyTest, TwoWorkersPerSideFourWithPlus) {
    json("building/create/" + v_ + "/1/2/104");
    json("building/create/" + v_ + "/1/3/105");
    // The third order in the centre is refused and the queue stays at two. The field order after
    // it is accepted, which shows that the limit is counted for each side.
    EXPECT_EQ(json("building/create/" + v_ + "/1/4/110")["queue"].Size(), 2u);
    EXPECT_EQ(json("building/create/" + v_ + "/0/5/201")["queue"].Size(), 3u);  // the fields have their own
    rapidjson::Document plus = json("products/item/plus/" + p_);
    EXPECT_EQ(plus["player"]["golds"].GetInt(), 45);
    EXPECT_EQ(timeOf(plus["player"]["plus"]), now() + 7 * 24 * 3600);
    // With plus the centre takes a third and a fourth job, making five with the field's. The sixth
    // building, ordered last, would be a fifth centre job and is refused.
    json("building/create/" + v_ + "/1/4/110");
    EXPECT_EQ(json("building/create/" + v_ + "/1/5/117")["queue"].Size(), 5u);
    EXPECT_EQ(json("building/create/" + v_ + "/1/6/102")["queue"].Size(), 5u);
}

TEST_F(EconomyTest, SellingRefundsHalfTheLastLevel) {
    rapidjson::Document before = state(player_);
    int field = (*slot(before, 0, 1))["id"].GetInt();
    rapidjson::Document sold = json("building/sell/" + std::to_string(field));
    // The field stood at level 1, so selling that level removes the building altogether; the store
    // further down goes from 2 to 1 and stays. The field's refund is 5 wood, 750 to 755.
    EXPECT_EQ(slot(sold, 0, 1), nullptr);
    EXPECT_EQ(stock(sold, "wood"), 755);
    EXPECT_EQ(sold["villages"][0]["population"].GetInt(), 4);

    rapidjson::Document store = build(1, 2, 102);
    int storeId = (*slot(store, 1, 2))["id"].GetInt();
    json("building/upgrade/" + std::to_string(storeId));
    advance(1000);
    rapidjson::Document level2 = state(player_);
    ASSERT_EQ((*slot(level2, 1, 2))["level"].GetInt(), 2);
    rapidjson::Document lowered = json("building/sell/" + std::to_string(storeId));
    EXPECT_EQ((*slot(lowered, 1, 2))["level"].GetInt(), 1);
    EXPECT_EQ(stock(lowered, "stone") - stock(level2, "stone"), 70);  // half of the 140 paid for level 2
    // A building with work under way is not sold.
    json("building/upgrade/" + std::to_string(storeId));
    // The store is still at level 1 while its upgrade runs. A sale let through would have taken
    // that level and left the slot empty.
    EXPECT_EQ((*slot(json("building/sell/" + std::to_string(storeId)), 1, 2))["level"].GetInt(), 1);
}

// The centre holds one building of a type; a store or granary may follow
// a second time only once one stands at the top level, which the test
// writes into the world rather than paying twenty upgrades.
TEST_F(EconomyTest, ASecondStoreOnlyOnceOneStandsAtTheTopLevel) {
    build(1, 2, 102);
    EXPECT_EQ(json("building/create/" + v_ + "/1/3/102")["queue"].Size(), 0u);
    // The server is stopped while the test writes to its world, and the block below closes the
    // test's own connection before the server starts again.
    stop();
    {
        std::string error;
        std::unique_ptr<server::Database> world = server::Database::open(worldLocation(), error);
        ASSERT_TRUE(world) << error;
        ASSERT_TRUE(world->exec("UPDATE buildings SET level = 20 WHERE type = 102"));
    }
    start();
    rapidjson::Document second = json("building/create/" + v_ + "/1/3/102");
    ASSERT_EQ(second["queue"].Size(), 1u);
    EXPECT_EQ(second["queue"][0]["position"].GetInt(), 3);
}

TEST_F(EconomyTest, SpeedUpFinishesConstructionForGold) {
    json("building/create/" + v_ + "/1/2/102");
    json("building/upgrade/" + std::to_string((*slot(state(player_), 0, 1))["id"].GetInt()));
    rapidjson::Document fast = json("village/speedup/" + v_);
    EXPECT_EQ(fast["queue"].Size(), 0u);
    EXPECT_EQ((*slot(fast, 1, 2))["level"].GetInt(), 1);
    EXPECT_EQ((*slot(fast, 0, 1))["level"].GetInt(), 2);
    EXPECT_EQ(fast["player"]["golds"].GetInt(), 49);  // 440 s left: one started hour
    // With nothing left in the queue a second call costs no gold.
    EXPECT_EQ(json("village/speedup/" + v_)["player"]["golds"].GetInt(), 49);
}

TEST_F(EconomyTest, FieldsProduceWhileTheBuildingsEat) {
    advance(3600);
    rapidjson::Document hour = state(player_);
    // Each resource grows by 12 an hour from 750. The boosted hour further down adds 12 × 1.25 =
    // 15, so 762 becomes 777.
    EXPECT_EQ(stock(hour, "wood"), 762);
    EXPECT_EQ(stock(hour, "crop"), 757);  // 12 grown, 5 eaten by the buildings
    json("products/item/wood/" + p_);
    advance(3600);
    EXPECT_EQ(stock(state(player_), "wood"), 777);  // 25 % more while the boost runs
    // Far more than is needed to fill the stocks, which stop at 1000, the room a village has
    // before it builds a store.
    advance(1000 * 3600);
    rapidjson::Document full = state(player_);
    EXPECT_EQ(stock(full, "wood"), 1000);
    EXPECT_EQ(stock(full, "crop"), 1000);
}

TEST_F(EconomyTest, SpeedDividesDurationsAndMultipliesProduction) {
    stop();
    server::ServerConfig fast = config();
    fast.speed = 10;
    start(fast);
    rapidjson::Document ordered = json("building/create/" + v_ + "/1/2/102");
    EXPECT_EQ(timeOf(ordered["queue"][0]["end"]) - timeOf(ordered["queue"][0]["start"]), 30);
    // 360 s at ten times the speed are worth one hour, hence the 12 wood on top of the 650 left
    // after paying.
    advance(360);
    EXPECT_EQ(stock(state(player_), "wood"), 650 + 12);
}

// The world's speed goes out with the world and with every player state,
// so that the client's dialogs scale their times by the very number the
// clock does: whole as an integer, any other as the same double.
TEST_F(EconomyTest, TheSpeedGoesOutWithTheWorldAndTheStateAndTimesTheJobs) {
    struct Case {
        const char* note;
        double speed;
        int type;         // a building raised in the centre
        int64_t seconds;  // its construction in the world's time
    };
    const Case cases[] = {
        {"the game's own pace: a store, (100 x 900 / 100) / 3", 1, 102, 300},
        {"a granary's 300 s at 200: 1.5 s, rounded up", 200, 103, 2},
        {"a speed that is no whole number: the drill ground's 100 s take 333.3", 0.3, 105, 334},
        // Last, since the overview speeds up every construction after it.
        {"a slow world: the overview's 100 s take twice as long", 0.5, 104, 200},
    };
    // The world outlives each restart and keeps the buildings of the earlier cases, so every case
    // needs a free position of its own.
    int position = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        stop();
        server::ServerConfig world = config();
        world.speed = c.speed;
        start(world);
        // A failed ASSERT in here leaves only the lambda; the test itself goes on with the next
        // check.
        auto expectSpeed = [&](const rapidjson::Document& document, const char* which) {
            ASSERT_TRUE(document.HasMember(rules::kSpeedMember)) << which;
            const rapidjson::Value& speed = document[rules::kSpeedMember];
            // Speeds 1 and 200 must arrive as JSON integers, 0.3 and 0.5 as doubles. The value is
            // compared exactly, since the same double has to come back.
            EXPECT_EQ(speed.IsInt(), c.speed == std::floor(c.speed)) << which;
            EXPECT_EQ(speed.GetDouble(), c.speed) << which;
        };
        expectSpeed(json("game/world"), "the world");
        expectSpeed(state(player_), "the player's state");
        rapidjson::Document ordered =
            json("building/create/" + v_ + "/1/" + std::to_string(position++) + "/" + std::to_string(c.type));
        expectSpeed(ordered, "the answer to an action");
        ASSERT_EQ(ordered["queue"].Size(), 1u);
        const rapidjson::Value& job = ordered["queue"][0];
        EXPECT_EQ(timeOf(job["end"]) - timeOf(job["start"]), c.seconds);
        // Lets the longest of these jobs, 334 s, finish, so that the next case finds an empty
        // queue and its own job is the only one.
        advance(1000);
    }
}

TEST_F(EconomyTest, MarketPackagesAndExchange) {
    rapidjson::Document bought = json("resources/buy/" + v_ + "/wood/250");
    EXPECT_EQ(stock(bought, "wood"), 1000);
    EXPECT_EQ(bought["player"]["golds"].GetInt(), 49);
    rapidjson::Document exchanged = json("resources/exchange/" + v_ + "/stone/iron/100");
    // The resource named first is the one received, the second the one paid: 100 stone come in and
    // 110 iron go out, a tenth more than was bought.
    EXPECT_EQ(stock(exchanged, "stone"), 850);
    EXPECT_EQ(stock(exchanged, "iron"), 640);
}

TEST_F(EconomyTest, BoostsExtendAndCostGold) {
    rapidjson::Document first = json("products/item/shield/" + p_);
    EXPECT_EQ(timeOf(first["player"]["shield"]), now() + 3 * 24 * 3600);
    rapidjson::Document second = json("products/item/shield/" + p_);
    // The second purchase is added to the end of the first, not counted from now: 3 + 3 days.
    EXPECT_EQ(timeOf(second["player"]["shield"]), now() + 6 * 24 * 3600);
    EXPECT_EQ(second["player"]["golds"].GetInt(), 40);
    for (int bought = 0; bought < 8; ++bought) json("products/item/crop/" + p_);
    // Two shields at 5 gold leave 40, which eight crop boosts use up. The ninth is refused, so the
    // boost still ends after 8 × 5 days.
    rapidjson::Document broke = json("products/item/crop/" + p_);
    EXPECT_EQ(broke["player"]["golds"].GetInt(), 0);
    EXPECT_EQ(timeOf(broke["player"]["crop"]), now() + 8 * 5 * 24 * 3600);
}

TEST_F(EconomyTest, SettlersFoundAVillageWhichReceivesShipments) {
    // The two buildings, the research and the training come in this order, each finished before
    // the next step is tried.
    build(1, 2, 105);
    build(1, 3, 106);
    json("village/research/" + v_ + "/311");
    advance(1000);
    json("training/create/311/3/" + v_);
    // The first three are still in training and already count towards the limit, so the queue
    // keeps its single job.
    EXPECT_EQ(json("training/create/311/1/" + v_)["queue"].Size(), 1u);  // three settlers at most
    advance(1000);
    rapidjson::Document ready = state(player_);
    const rapidjson::Value* settlers = findIn(ready["armies"], "unit_id", 311);
    ASSERT_NE(settlers, nullptr);
    EXPECT_EQ((*settlers)["count"].GetInt(), 3);
    for (const char* resource : {"wood", "stone", "iron", "crop"})
        json("resources/buy/" + v_ + "/" + resource + "/250");

    rapidjson::Document founded = json("village/create/" + v_ + "/10/-10");
    ASSERT_EQ(founded["villages"].Size(), 2u);
    const rapidjson::Value& village = founded["villages"][1];
    EXPECT_EQ(village["x"].GetInt(), 10);
    EXPECT_EQ(village["y"].GetInt(), -10);
    EXPECT_EQ(village["parent_id"].GetInt(), village_);
    EXPECT_EQ(findIn(founded["armies"], "unit_id", 311), nullptr);
    // Founding costs 750 wood. The clock has stood still since ready was taken, so only the 250
    // bought and this price lie between the two stocks.
    EXPECT_EQ(stock(state(player_), "wood") + 750, stock(ready, "wood") + 250);
    EXPECT_NE(findIn(founded["map"], "id", village["id"].GetInt()), nullptr);
    // The square is taken now.
    EXPECT_EQ(json("village/create/" + v_ + "/10/-10")["villages"].Size(), 2u);

    int target = village["id"].GetInt();
    std::string shipment = "resources/send/" + v_ + "/" + std::to_string(target) + "/100-0-0-50";
    EXPECT_EQ(json(shipment)["movements"].Size(), 0u);  // no marketplace yet
    build(1, 4, 110);
    // 400 + 101 makes 501 in one shipment, which is refused even with the marketplace standing;
    // the 150 sent next go through.
    EXPECT_EQ(
        json("resources/send/" + v_ + "/" + std::to_string(target) + "/400-0-0-101")["movements"].Size(), 0u);
    rapidjson::Document sent = json(shipment);
    ASSERT_EQ(sent["movements"].Size(), 1u);
    const rapidjson::Value& cart = sent["movements"][0];
    EXPECT_EQ(cart["type"].GetInt(), 3);
    EXPECT_STREQ(cart["package"].GetString(), "100-0-0-50");
    // (0, 0) to (10, -10) at the carts' speed of 15: 1131.4 s, rounded up.
    EXPECT_EQ(timeOf(cart["end"]) - timeOf(cart["start"]), 1132);
    int before = stock(sent, "wood", 1);
    advance(1132);
    rapidjson::Document arrived = state(player_);
    EXPECT_EQ(arrived["movements"].Size(), 0u);
    // At least 100 more, not exactly, because the new village may produce wood of its own during
    // the journey.
    EXPECT_GE(stock(arrived, "wood", 1), before + 100);
}

}  // namespace
}  // namespace server_tests
