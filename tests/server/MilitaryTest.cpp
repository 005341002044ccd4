// Research, improvement and training, and troops on the road: attacks and
// raids that fight, write reports and come home with booty, reinforcements
// and their recall, shields and the winners board.

#include "ServerFixture.h"

namespace server_tests {
namespace {

// Plays up to three villages against each other through request paths and reads the results from
// the JSON the server answers with. The helpers raise the buildings a side needs and wait for
// them; a test then gives an order, takes the end time out of the answer, advances the clock by
// the rest and reads the states of the sides involved. The sides share one world and one clock, so
// waiting for one lets time pass for the others too. Orders have to follow the buildings and the
// research they depend on.
class MilitaryTest : public ServerFixture {
  protected:
    // A drill ground and an academy, the pike researched.
    void barracks(const Side& side) {
        // The path reads village, side, slot and building type. Each step waits for the one
        // before: the academy requires the drill ground at level 1, and research requires the
        // academy.
        jsonAs(side.player, "building/create/" + side.v + "/1/2/105");
        advance(1000);
        jsonAs(side.player, "building/create/" + side.v + "/1/3/106");
        advance(1000);
        jsonAs(side.player, "village/research/" + side.v + "/301");
        advance(1000);
    }

    // A drill ground and an academy, the settler researched and `count`
    // of them trained.
    void settlers(const Side& side, int count) {
        jsonAs(side.player, "building/create/" + side.v + "/1/2/105");
        advance(1000);
        jsonAs(side.player, "building/create/" + side.v + "/1/3/106");
        advance(1000);
        jsonAs(side.player, "village/research/" + side.v + "/311");
        advance(1000);
        // Training names the unit first, then the count and last the village, unlike the building
        // and research paths above.
        jsonAs(side.player, "training/create/311/" + std::to_string(count) + "/" + side.v);
        advance(1000);
    }

    // Orders one batch of pikes, so barracks() has to come first. Three pikes take 291, which is
    // 97 each, so a batch of ten takes 970 and is done well within the wait of 3000.
    void train(const Side& side, int count) {
        jsonAs(side.player, "training/create/301/" + std::to_string(count) + "/" + side.v);
        advance(3000);
    }

    // Adds up the rows of one unit by its home village and the village where it stands, whatever
    // the level: seven pikes of level 1 and one of level 2 give 8. Troops on the march are not
    // counted, and no matching row gives 0.
    static int armyCount(const rapidjson::Document& doc, int unit, int home, int at) {
        int count = 0;
        for (const auto& army : doc["armies"].GetArray()) {
            if (army["unit_id"].GetInt() == unit && army["from"].GetInt() == home &&
                army["village_id"].GetInt() == at) {
                count += army["count"].GetInt();
            }
        }
        return count;
    }

    static const rapidjson::Value* player(const rapidjson::Document& doc, int id) {
        return findIn(doc["players"], "id", id);
    }
};

TEST_F(MilitaryTest, ResearchImprovementAndTrainingBatches) {
    Side side = join("Drill");
    jsonAs(side.player, "building/create/" + side.v + "/1/2/105");
    advance(1000);
    jsonAs(side.player, "building/create/" + side.v + "/1/3/106");
    advance(1000);
    rapidjson::Document researching = jsonAs(side.player, "village/research/" + side.v + "/301");
    const rapidjson::Value* row = findIn(researching["researches"], "unit_id", 301);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ((*row)["level"].GetInt(), 0);
    EXPECT_EQ((*row)["ready"].GetInt(), 0);
    EXPECT_EQ(timeOf((*row)["end"]), now() + 1000);
    // One research at a time.
    EXPECT_EQ(
        findIn(jsonAs(side.player, "village/research/" + side.v + "/311")["researches"], "unit_id", 311),
        nullptr);
    advance(1000);
    rapidjson::Document researched = state(side.player);
    row = findIn(researched["researches"], "unit_id", 301);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ((*row)["level"].GetInt(), 1);
    EXPECT_EQ((*row)["ready"].GetInt(), 1);

    rapidjson::Document training = jsonAs(side.player, "training/create/301/3/" + side.v);
    ASSERT_EQ(training["queue"].Size(), 1u);
    const rapidjson::Value& batch = training["queue"][0];
    EXPECT_EQ(batch["type"].GetInt(), 2);
    EXPECT_EQ(batch["count"].GetInt(), 3);
    EXPECT_EQ(timeOf(batch["end"]) - timeOf(batch["start"]), 291);
    rapidjson::Document second = jsonAs(side.player, "training/create/301/1/" + side.v);
    EXPECT_EQ(timeOf(second["queue"][1]["start"]), timeOf(second["queue"][0]["end"]));  // one after the other
    // Two batches are queued already, so the first three of these orders fill the queue to five
    // and the fourth is refused. That leaves 3 + 4 pikes to come.
    for (int more = 0; more < 4; ++more) jsonAs(side.player, "training/create/301/1/" + side.v);
    EXPECT_EQ(state(side.player)["queue"].Size(), 5u);  // five batches per building
    advance(100000);
    rapidjson::Document trained = state(side.player);
    EXPECT_EQ(trained["queue"].Size(), 0u);
    EXPECT_EQ(armyCount(trained, 301, side.village, side.village), 3 + 4);

    // The smithy improves a unit up to its own level.
    jsonAs(side.player, "building/create/" + side.v + "/1/4/107");
    advance(1000);
    // Pike and smithy both stand at level 1, so the order is refused and the row still shows ready
    // 1, where the research under way showed 0. The temporary document lives to the end of the
    // statement, long enough for the value to be read.
    EXPECT_EQ((*findIn(jsonAs(side.player, "village/improve/" + side.v + "/301")["researches"], "unit_id",
                       301))["ready"]
                  .GetInt(),
              1);
    int smithy = 0;
    rapidjson::Document withSmithy = state(side.player);
    for (const auto& building : withSmithy["buildings"].GetArray()) {
        if (building["type"].GetInt() == 107) smithy = building["id"].GetInt();
    }
    json("building/upgrade/" + std::to_string(smithy));
    advance(1000);
    // Read right before the order with no advance() in between, so production adds nothing and the
    // difference in wood is the price alone.
    rapidjson::Document before = state(side.player);
    rapidjson::Document improving = jsonAs(side.player, "village/improve/" + side.v + "/301");
    EXPECT_EQ(before["villages"][0]["wood"].GetInt() - improving["villages"][0]["wood"].GetInt(), 56);
    EXPECT_EQ(timeOf((*findIn(improving["researches"], "unit_id", 301))["end"]), now() + 560);
    advance(560);
    EXPECT_EQ((*findIn(state(side.player)["researches"], "unit_id", 301))["level"].GetInt(), 2);
    // Newly trained pikes carry the new level.
    jsonAs(side.player, "training/create/301/1/" + side.v);
    advance(1000);
    EXPECT_EQ(armyCount(state(side.player), 301, side.village, side.village), 8);
    bool levelTwo = false;
    // Kept in a variable because the loop holds only a view of the array; before C++23 a temporary
    // document would be gone before the first pass. armyCount() ignores levels, so this separate
    // look is what shows the new one.
    rapidjson::Document improved = state(side.player);
    for (const auto& army : improved["armies"].GetArray()) levelTwo |= army["level"].GetInt() == 2;
    EXPECT_TRUE(levelTwo);
}

TEST_F(MilitaryTest, AnAttackFightsReportsAndComesHomeWithBooty) {
    Side attacker = join("Raider");
    Side defender = join("Keeper");
    barracks(attacker);
    barracks(defender);
    train(attacker, 10);
    train(defender, 1);
    int woodBefore = state(attacker.player)["villages"][0]["wood"].GetInt();

    // The path reads from, to, kind and troops. Kind 2 is an attack, 1 a raid and 0 a
    // reinforcement; 301:10:1 means ten of unit 301 at level 1.
    rapidjson::Document sent =
        jsonAs(attacker.player, "armies/send/" + attacker.v + "/" + defender.v + "/2/301:10:1");
    EXPECT_EQ(armyCount(sent, 301, attacker.village, attacker.village), 0);
    ASSERT_EQ(sent["movements"].Size(), 1u);
    const rapidjson::Value& march = sent["movements"][0];
    EXPECT_EQ(march["type"].GetInt(), 2);
    EXPECT_STREQ(march["package"].GetString(), "301:10:1");
    int64_t arrival = timeOf(march["end"]);
    // The defender sees the attack coming, not its numbers.
    rapidjson::Document warned = state(defender.player);
    ASSERT_EQ(warned["movements"].Size(), 1u);
    EXPECT_STREQ(warned["movements"][0]["package"].GetString(), "");

    advance(arrival - now());
    rapidjson::Document fought = state(attacker.player);
    ASSERT_EQ(fought["reports"].Size(), 1u);
    // The march out is over and the way home has begun, so there is still one movement, now of
    // type 4 and carrying the survivors, here all ten.
    ASSERT_EQ(fought["movements"].Size(), 1u);
    const rapidjson::Value& home = fought["movements"][0];
    EXPECT_EQ(home["type"].GetInt(), 4);
    EXPECT_STREQ(home["package"].GetString(), "301:10:1");

    // The body is a string that itself holds JSON, so it is parsed a second time. The object check
    // has to come before the members are read, since RapidJSON allows that only on an object.
    rapidjson::Document body;
    body.Parse(fought["reports"][0]["body"].GetString());
    ASSERT_TRUE(body.IsObject());
    EXPECT_STREQ(body["attacker"]["player"].GetString(), "Raider");
    EXPECT_STREQ(body["attacker"]["village"].GetString(), "Raider's village");
    EXPECT_EQ(body["attacker"]["army"]["301"]["count"].GetInt(), 10);
    EXPECT_EQ(body["attacker"]["army"]["301"]["dead"].GetInt(), 0);
    const rapidjson::Value& defence = body["defender"][defender.v.c_str()]["army"]["301"];
    EXPECT_EQ(defence["count"].GetInt(), 1);
    EXPECT_EQ(defence["dead"].GetInt(), 1);
    ASSERT_TRUE(body.HasMember("booty"));
    int carried = 0;
    for (const char* resource : {"wood", "stone", "iron", "crop"})
        carried += body["booty"][resource].GetInt();
    EXPECT_EQ(carried, 500);  // ten pikes carrying 50 each
    // The load is spread evenly over the four resources: 500 / 4 = 125.
    EXPECT_EQ(body["booty"]["wood"].GetInt(), 125);

    rapidjson::Document victim = state(defender.player);
    EXPECT_EQ(victim["reports"].Size(), 1u);
    EXPECT_EQ(armyCount(victim, 301, defender.village, defender.village), 0);
    EXPECT_EQ((*player(victim, attacker.player))["attacking"].GetInt(), 1);

    advance(timeOf(home["end"]) - now());
    rapidjson::Document back = state(attacker.player);
    EXPECT_EQ(back["movements"].Size(), 0u);
    EXPECT_EQ(armyCount(back, 301, attacker.village, attacker.village), 10);
    // At least, not exactly: the village may also have produced wood while the troops were away.
    EXPECT_GE(back["villages"][0]["wood"].GetInt(), woodBefore + 125);

    // The best attacker of the period claims the first prize once.
    ASSERT_EQ(back["winners"].Size(), 1u);
    EXPECT_STREQ(back["winners"][0]["type"].GetString(), "attack");
    // The first place pays 50, so a claim for 25 is refused and the purse stays at 50. The right
    // claim brings it to 100, and repeating it adds nothing.
    EXPECT_EQ(
        jsonAs(attacker.player, "player/claim/" + attacker.p + "/attack/25")["player"]["golds"].GetInt(), 50);
    rapidjson::Document paid = jsonAs(attacker.player, "player/claim/" + attacker.p + "/attack/50");
    EXPECT_EQ(paid["player"]["golds"].GetInt(), 100);
    EXPECT_EQ(paid["winners"][0]["claimed"].GetInt(), 1);
    EXPECT_EQ(
        jsonAs(attacker.player, "player/claim/" + attacker.p + "/attack/50")["player"]["golds"].GetInt(),
        100);

    // Reports are read and deleted by their owner.
    int report = victim["reports"][0]["id"].GetInt();
    EXPECT_EQ(
        jsonAs(defender.player, "reports/read/" + std::to_string(report))["reports"][0]["is_read"].GetInt(),
        1);
    EXPECT_EQ(jsonAs(defender.player, "reports/delete/" + std::to_string(report))["reports"].Size(), 0u);
}

TEST_F(MilitaryTest, RaidsKillLessAndCountRaidPoints) {
    Side raider = join("Raider");
    Side keeper = join("Keeper");
    barracks(raider);
    barracks(keeper);
    train(raider, 10);
    train(keeper, 4);
    rapidjson::Document sent =
        jsonAs(raider.player, "armies/send/" + raider.v + "/" + keeper.v + "/1/301:10:1");
    advance(timeOf(sent["movements"][0]["end"]) - now());
    rapidjson::Document after = state(raider.player);
    rapidjson::Document body;
    body.Parse(after["reports"][0]["body"].GetString());
    // 440 against 142 (pikes of level 1 and the village itself): the
    // raiders lose (142 / 440)^1.5 / 2 = 9 % of ten, the defenders half.
    EXPECT_EQ(body["attacker"]["army"]["301"]["dead"].GetInt(), 1);
    // Half of four is two. On the raiders' side 0.09 of ten is about 0.9, which comes out as one
    // dead.
    EXPECT_EQ(body["defender"][keeper.v.c_str()]["army"]["301"]["dead"].GetInt(), 2);
    EXPECT_EQ(armyCount(state(keeper.player), 301, keeper.village, keeper.village), 2);
    const rapidjson::Value* me = player(after, raider.player);
    EXPECT_EQ((*me)["attacking"].GetInt(), 0);
    // Raid points add kills and load: nine survivors carry 9 x 50 = 450, which counts 4, in line
    // with one point per full hundred.
    EXPECT_EQ((*me)["robbing"].GetInt(), 2 + 4);  // two killed, 450 carried
    EXPECT_EQ((*player(after, keeper.player))["defending"].GetInt(), 1);
}

TEST_F(MilitaryTest, ReinforcementsStandGuardUntilSentHome) {
    Side friendly = join("Friend");
    Side host = join("Host");
    Side stranger = join("Stranger");
    barracks(friendly);
    train(friendly, 2);
    rapidjson::Document sent =
        jsonAs(friendly.player, "armies/send/" + friendly.v + "/" + host.v + "/0/301:2:1");
    advance(timeOf(sent["movements"][0]["end"]) - now());
    rapidjson::Document hosting = state(host.player);
    EXPECT_EQ(armyCount(hosting, 301, friendly.village, host.village), 2);
    EXPECT_EQ(armyCount(state(friendly.player), 301, friendly.village, host.village), 2);

    std::string units = "/301:2:1/";
    // Neither a stranger nor a wrong owner can send them anywhere.
    const std::string baseline = get("game/player/" + stranger.p).body;
    // The path names where the troops stand, their home village, their owner, the troops and last
    // the player who asks. With the notice stripped, the stranger's answer must match his own
    // state byte for byte.
    EXPECT_EQ(
        withoutNotice(
            get("armies/return/" + host.v + "/" + friendly.v + "/" + friendly.p + units + stranger.p).body),
        baseline);
    EXPECT_EQ(armyCount(jsonAs(host.player,
                               "armies/return/" + host.v + "/" + friendly.v + "/" + host.p + units + host.p),
                        301, friendly.village, host.village),
              2);
    // An order that cannot be met in full is refused as a whole.
    for (const char* order : {"/301:3:1/", "/301:1:1-301:1:0/"}) {
        // The first order asks for three where two stand. The second asks for one of level 1,
        // which is there, and one of level 0, which is not, so the first part must not leave
        // without the other.
        EXPECT_EQ(armyCount(jsonAs(host.player, "armies/return/" + host.v + "/" + friendly.v + "/" +
                                                    friendly.p + order + host.p),
                            301, friendly.village, host.village),
                  2)
            << order;
    }
    // The host sends them home.
    rapidjson::Document recalled =
        jsonAs(host.player, "armies/return/" + host.v + "/" + friendly.v + "/" + friendly.p + units + host.p);
    EXPECT_EQ(armyCount(recalled, 301, friendly.village, host.village), 0);
    rapidjson::Document travelling = state(friendly.player);
    ASSERT_EQ(travelling["movements"].Size(), 1u);
    EXPECT_EQ(travelling["movements"][0]["type"].GetInt(), 4);
    advance(timeOf(travelling["movements"][0]["end"]) - now());
    EXPECT_EQ(armyCount(state(friendly.player), 301, friendly.village, friendly.village), 2);
}

TEST_F(MilitaryTest, AnAllysSettlersStandingGuardFoundNoVillage) {
    Side host = join("Host");
    Side friendly = join("Friend");
    // Two and one make three, the number a founding needs, so the refusal below shows whose
    // settlers are counted.
    settlers(host, 2);
    settlers(friendly, 1);
    rapidjson::Document sent =
        jsonAs(friendly.player, "armies/send/" + friendly.v + "/" + host.v + "/0/311:1:1");
    ASSERT_EQ(sent["movements"].Size(), 1u);
    advance(timeOf(sent["movements"][0]["end"]) - now());
    // Founding also costs 750 of each resource. The stock is topped up and then asserted, because
    // a shortage would refuse the order too and the test would pass without saying anything about
    // the settlers.
    for (const char* resource : {"wood", "stone", "iron", "crop"})
        jsonAs(host.player, "resources/buy/" + host.v + "/" + resource + "/250");
    rapidjson::Document before = state(host.player);
    ASSERT_EQ(armyCount(before, 311, host.village, host.village), 2);
    ASSERT_EQ(armyCount(before, 311, friendly.village, host.village), 1);
    for (const char* resource : {"wood", "stone", "iron", "crop"})
        ASSERT_GE(before["villages"][0][resource].GetInt(), 750) << resource;

    // Three settlers stand in the village, but only two are its own: the
    // order is refused and takes nothing.
    rapidjson::Document refused = jsonAs(host.player, "village/create/" + host.v + "/5/5");
    EXPECT_EQ(refused["villages"].Size(), 1u);
    EXPECT_EQ(armyCount(refused, 311, host.village, host.village), 2);
    EXPECT_EQ(armyCount(refused, 311, friendly.village, host.village), 1);
    for (const char* resource : {"wood", "stone", "iron", "crop"})
        EXPECT_EQ(refused["villages"][0][resource].GetInt(), before["villages"][0][resource].GetInt())
            << resource;
}

TEST_F(MilitaryTest, ShieldsTurnAttacksAway) {
    Side attacker = join("Raider");
    Side defender = join("Keeper");
    barracks(attacker);
    // Two pikes are needed: the first is still on its way home when the second goes out to
    // reinforce, which makes the two movements counted at the end.
    train(attacker, 2);
    rapidjson::Document sent =
        jsonAs(attacker.player, "armies/send/" + attacker.v + "/" + defender.v + "/2/301:1:1");
    jsonAs(defender.player, "products/item/shield/" + defender.p);
    // A new attack on a shielded village is refused...
    EXPECT_EQ(
        jsonAs(attacker.player, "armies/send/" + attacker.v + "/" + defender.v + "/1/301:1:1")["movements"]
            .Size(),
        1u);
    // ...and the one under way turns back without a fight.
    advance(timeOf(sent["movements"][0]["end"]) - now());
    rapidjson::Document turned = state(attacker.player);
    ASSERT_EQ(turned["movements"].Size(), 1u);
    EXPECT_EQ(turned["movements"][0]["type"].GetInt(), 4);
    // The attacker learns from a report that his troops turned back, while the defender gets none.
    ASSERT_EQ(turned["reports"].Size(), 1u);
    EXPECT_EQ(state(defender.player)["reports"].Size(), 0u);
    // Reinforcing stays possible.
    EXPECT_EQ(
        jsonAs(attacker.player, "armies/send/" + attacker.v + "/" + defender.v + "/0/301:1:1")["movements"]
            .Size(),
        2u);
}

}  // namespace
}  // namespace server_tests
