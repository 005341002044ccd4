/*
 * Feeds server answers as JSON text to StateImport::import and checks what they leave behind: row
 * counts of the tables, raised events, forum lists, clock offset, world speed, stocks time,
 * account values and the selected village. The table tests first load kFullState and then import a
 * second document, so an emptied table can be told from one left alone. A list under "villages"
 * marks a player state, one under "map" a world state, and "threads" or "posts" a forum answer,
 * which wins over the other two. The clock, speed and stocks tests instead run chains of imports
 * in which each expectation builds on the import before.
 */
#include "net/StateImport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/app/GameFixture.h"
#include "net/ServerSide.h"
#include "store/ForumModel.h"
#include "store/PlayerModel.h"
#include "store/VillageModel.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

namespace {

using Events = std::vector<std::string>;
using Counts = std::map<std::string, int>;

// A player state and the world in one document: one row for every table.
const char* const kFullState = R"({
  "villages": [{"id": 5, "x": 1, "y": 2, "name": "Oak"}, {"id": 6, "name": "Elm"}],
  "buildings": [{"id": 1, "type": 101, "side": 1, "level": 3, "position": 4, "village_id": 5}],
  "queue": [{"village_id": 5, "item": 201, "type": 0, "position": 1,
             "start": "2030-01-01 00:00:00", "end": "2030-01-01 01:00:00"}],
  "researches": [{"village_id": 5, "unit_id": 301, "level": 1, "end": "", "ready": 1}],
  "armies": [{"unit_id": 301, "count": 10, "level": 0, "from": 5, "village_id": 5, "player_id": 8}],
  "movements": [{"type": 1, "from": 5, "target": 9, "source": 5, "package": "",
                 "start": "2030-01-01 00:00:00", "end": "2030-01-01 01:00:00"}],
  "messages": [{"id": 1, "is_read": 0, "sender": 3, "receiver": 8, "title": "Hi", "text": "x"}],
  "reports": [{"id": 1, "is_read": 1, "title": "Battle", "body": "{}", "created_at": ""}],
  "requests": [{"id": 1, "player_id": 8, "alliance_id": 2, "invite": 1}],
  "players": [{"id": 8, "alliance_id": 2, "name": "Ann"}],
  "alliances": [{"id": 2, "player_id": 8, "name": "Red", "description": ""}],
  "winners": [{"type": "raid", "player_id": 8, "points": 40, "claimed": 0}],
  "map": [{"id": 5, "player_id": 8, "name": "Oak", "x": 1, "y": 2}],
  "player": {"golds": 120}
})";

// The rows kFullState must leave in each table. The keys also decide which tables counts() looks
// at, so a table that is not listed here is not checked by any test. Villages has 2 rows so that a
// later import of a single village shows as a change.
const Counts kFullCounts = {
    {"Villages", 2},  {"Builds", 1},  {"Queue", 1},    {"Research", 1}, {"Armies", 1},
    {"Movements", 1}, {"Message", 1}, {"Report", 1},   {"Requests", 1}, {"Player", 1},
    {"Alliance", 1},  {"Winners", 1}, {"MapItems", 1},
};

// Adds to GameTest the import of a text and the comparison of whole table counts. The events
// checked against `raised` pile up until a test clears it.
class StateImportTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Player 8 is the one kFullState speaks of, and the number that the transport test expects
        // in the request path.
        registerAs(8);
    }

    // A text that does not parse ends only this helper, not the calling test, which then goes on
    // with the state unchanged; the failure message carries the text to find the case by.
    static void import(const std::string& text) {
        rapidjson::Document document;
        ASSERT_TRUE(json::parse(text, document)) << text;
        StateImport::import(document);
    }

    // Gives -1 when the query cannot be prepared or yields no row, so a missing table is not
    // mistaken for an empty one, which gives 0.
    static int rows(const std::string& table) {
        Statement count = Database::getInstance()->query("SELECT COUNT(*) FROM " + table);
        return count && count.step() ? count.columnInt(0) : -1;
    }

    static Counts counts() {
        Counts now;
        for (const auto& [table, full] : kFullCounts) now[table] = rows(table);
        return now;
    }

    // The full counts with some tables changed.
    static Counts fullWith(const Counts& changes) {
        // Starts from the full counts, so a case names only the tables that differ. A mistyped
        // table name would add a key that counts() never returns, and the comparison would fail
        // rather than pass unnoticed.
        Counts expected = kFullCounts;
        for (const auto& [table, count] : changes) expected[table] = count;
        return expected;
    }

    void importFull() {
        import(kFullState);
        // When this fails, the helper returns before the events are cleared, so the caller's event
        // check fails as well.
        ASSERT_EQ(counts(), kFullCounts);
        // Drops the event of this first import, so that the test sees just those of its own
        // document.
        raised.clear();
    }
};

// Each case imports its document over full tables. In the first, one village with id 7 takes
// Villages from 2 rows to 1; Armies, Movements and MapItems keep their 1 row because the document
// does not name them, and the other tables go to 0.
TEST_F(StateImportTest, WhichTablesAPlayerStateEmptiesOrKeeps) {
    struct Case {
        const char* note;
        const char* document;
        Counts expected;
    };
    // Missing members differ by table: a player state without "armies" keeps the armies, one with
    // an empty list empties them. In the world answer the map goes to 2 rows and the players to 3,
    // the missing alliances go to 0, and the villages stay at 2. In the last case "villages" is 0
    // and so ignored, while the map beside it is still imported.
    const Case cases[] = {
        {"members missing: armies, movements and the map stay, the rest is emptied",
         R"({"villages": [{"id": 7}]})",
         fullWith({{"Villages", 1},
                   {"Builds", 0},
                   {"Queue", 0},
                   {"Research", 0},
                   {"Message", 0},
                   {"Report", 0},
                   {"Requests", 0},
                   {"Player", 0},
                   {"Alliance", 0},
                   {"Winners", 0}})},
        {"members that are not arrays count as missing",
         R"({"villages": [], "armies": {"unit_id": 1}, "movements": "none", "messages": 3,
             "queue": null, "buildings": [1, "x", null]})",
         fullWith({{"Villages", 0},
                   {"Builds", 0},
                   {"Queue", 0},
                   {"Research", 0},
                   {"Message", 0},
                   {"Report", 0},
                   {"Requests", 0},
                   {"Player", 0},
                   {"Alliance", 0},
                   {"Winners", 0}})},
        {"empty arrays empty armies and movements too", R"({"villages": [], "armies": [], "movements": []})",
         fullWith({{"Villages", 0},
                   {"Builds", 0},
                   {"Queue", 0},
                   {"Research", 0},
                   {"Armies", 0},
                   {"Movements", 0},
                   {"Message", 0},
                   {"Report", 0},
                   {"Requests", 0},
                   {"Player", 0},
                   {"Alliance", 0},
                   {"Winners", 0}})},
        {"a world answer refills map, players and alliances only",
         R"({"map": [{"id": 1}, {"id": 2}], "players": [{"id": 1}, {"id": 2}, {"id": 3}]})",
         fullWith({{"MapItems", 2}, {"Player", 3}, {"Alliance", 0}})},
        {"a map that is not an array keeps the map", R"({"map": "later", "players": [], "alliances": []})",
         fullWith({{"Player", 0}, {"Alliance", 0}})},
        {"without villages and map nothing changes", R"({"time": "2030-01-01 00:00:00", "armies": []})",
         kFullCounts},
        {"a null villages member counts as missing", R"({"villages": null})", kFullCounts},
        // An error object or a text where the list belongs must not empty
        // the player's tables: the document is no player state.
        {"villages that are not a list make no player state",
         R"({"villages": {"id": 7}, "buildings": [], "messages": [], "players": []})", kFullCounts},
        {"villages as a text", R"({"villages": "none", "queue": []})", kFullCounts},
        {"villages as a number beside a world map", R"({"villages": 0, "map": [{"id": 1}], "players": []})",
         fullWith({{"MapItems", 1}, {"Player", 0}, {"Alliance", 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Refills the tables before each case, so the cases do not depend on each other's order.
        importFull();
        import(c.document);
        EXPECT_EQ(counts(), c.expected);
        // One event is raised even when the document changed nothing, and no second one when it
        // did.
        EXPECT_EQ(raised, Events{events::kDataUpdated});
    }
}

// Both a player state and a world state bring the players, and kFullState is both at once. Ann
// must end up as one row, with one event for the whole document.
TEST_F(StateImportTest, BothStatesInOneDocumentImportPlayersOnce) {
    import(kFullState);
    EXPECT_EQ(raised, Events{events::kDataUpdated});
    std::vector<Player> players = PlayerModel::getPlayers();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].name, "Ann");
    EXPECT_EQ(players[0].alliance, 2);
}

TEST_F(StateImportTest, ForumAnswersTouchNoTable) {
    // Full tables are needed here: the documents below also hold an empty "villages" or "map",
    // which would empty tables if the forum lists did not take precedence.
    importFull();
    import(R"({"threads": [{"id": 1, "title": "Rules"}, {"id": 2, "title": "War"}], "villages": []})");
    EXPECT_EQ(raised, Events{events::kForumLoaded});
    EXPECT_EQ(ForumModel::getInstance()->getThreads().size(), 2u);
    EXPECT_EQ(counts(), kFullCounts);

    // The event of the thread list would otherwise still stand in front of the one expected for
    // the posts.
    raised.clear();
    import(
        R"({"posts": [{"id": 9, "parent_id": 1, "player_id": 8, "title": "Re", "text": "ok"}], "map": []})");
    EXPECT_EQ(raised, Events{events::kForumLoaded});
    EXPECT_EQ(ForumModel::getInstance()->getPosts().size(), 1u);
    EXPECT_EQ(counts(), kFullCounts);

    // An empty thread list empties the threads and leaves the posts.
    import(R"({"threads": []})");
    EXPECT_TRUE(ForumModel::getInstance()->getThreads().empty());
    EXPECT_EQ(ForumModel::getInstance()->getPosts().size(), 1u);
}

TEST_F(StateImportTest, ServerClockOffset) {
    struct Ahead {
        int64_t offset;
        int64_t stored;
    };
    // The server's time is put 3600 seconds ahead of `now`. The exact comparison needs the import
    // to read the same second: if the clock moved on by one in between, the offset would be 3599.
    Ahead ahead = inOneSecond([](int64_t now) {
        import("{\"time\": \"" + GameUtilities::DateTime(now + 3600) + "\"}");
        return Ahead{game().getTimeDiff(), engine::Settings::instance().getInteger("time_diff")};
    });
    EXPECT_EQ(ahead.offset, 3600);
    EXPECT_EQ(ahead.stored, 3600);

    // Without a usable time the offset last stored holds, also one that an
    // earlier run stored.
    engine::Settings::instance().setInteger("time_diff", 250);
    // The time is in turn missing, null, empty, a date without a clock time, a number and a list.
    // The offset of 250 is stored once before the loop, so each document must also leave it for
    // the next.
    for (const char* document : {R"({})", R"({"time": null})", R"({"time": ""})", R"({"time": "2030-01-01"})",
                                 R"({"time": 1893456000})", R"({"time": ["2030-01-01 00:00:00"]})"}) {
        import(document);
        // The game still held 3600 from the import above, so reading 250 shows that the offset
        // follows the stored setting.
        EXPECT_EQ(game().getTimeDiff(), 250) << document;
        EXPECT_EQ(engine::Settings::instance().getInteger("time_diff"), 250) << document;
    }
    // With the setting gone too, there is nothing to fall back on and the offset is 0, not the 250
    // used last.
    engine::Settings::instance().clearForTests();
    import(R"({"time": "short"})");
    EXPECT_EQ(game().getTimeDiff(), 0);
}

// The world's speed comes with every world and player state; one without
// it is a server that knows no speed, whose world runs at 1. The answers
// that are no state leave it as it was. In this order, each row starting
// from the speed the row before left.
TEST_F(StateImportTest, TheWorldsSpeedComesWithEveryStateAndSurvivesARestart) {
    struct Step {
        const char* note;
        const char* document;
        double speed;
    };
    // The speeds change between rows so that a kept value can be told from a reset one: the forum
    // answer offers 3 but 200 stays, while the player state without a speed takes 0.3 back to 1.
    const Step steps[] = {
        {"before any answer", "{}", 1},
        {"the world's answer", R"({"map": [], "speed": 200})", 200},
        {"a forum answer is no state", R"({"threads": [], "speed": 3})", 200},
        {"nor is an answer with the time alone", R"({"time": "2030-01-01 00:00:00"})", 200},
        {"a player state, a speed that is no whole number", R"({"villages": [], "speed": 0.3})", 0.3},
        {"a state from a server that sends none", R"({"villages": []})", 1},
        {"the world again", R"({"map": [], "speed": 200})", 200},
        {"a member that is not a number counts as missing", R"({"map": [], "speed": "fast"})", 1},
        {"a speed of 0 is no speed", R"({"villages": [], "speed": 0})", 1},
        {"nor is a negative one", R"({"villages": [], "speed": -200})", 1},
        {"a broken answer is no state and names nothing", R"({"villages": "x", "speed": 200})", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.note);
        import(step.document);
        EXPECT_EQ(Session::worldSpeed(), step.speed);
    }

    // Kept in the settings file, so that a game started from the store
    // knows it before any answer: the very double, not a rounded one.
    ASSERT_TRUE(engine::Settings::instance().open(folder.file("settings")));
    import(R"({"villages": [], "speed": 0.3})");
    // Plays the restart by dropping the values held in memory. The speed of 1 that follows proves
    // they are gone, so the 0.3 read after opening the file again can only come from there.
    engine::Settings::instance().clearForTests();
    EXPECT_EQ(Session::worldSpeed(), 1);
    ASSERT_TRUE(engine::Settings::instance().open(folder.file("settings")));
    EXPECT_EQ(Session::worldSpeed(), 0.3);
    // A damaged entry is no speed either.
    engine::Settings::instance().setInteger("world_speed_bits", -1);
    // Taken as the bits of an IEEE 754 double, -1 has all of them set and is not a number, so the
    // speed falls back to 1.
    EXPECT_EQ(Session::worldSpeed(), 1);
}

// The stocks are counted on from the time of the state that brought them:
// every player state sets it, one without a time marks it unknown (the
// stocks then show as sent), and answers that bring no villages leave it.
// In this order, each row starting from what the row before left.
TEST_F(StateImportTest, TheStocksTimeIsThatOfTheStateThatBroughtTheStocks) {
    // Turns the expected texts into times with the game's own conversion, so the rows need no raw
    // seconds.
    auto at = [](const char* text) { return GameUtilities::DateTimeFromText(text); };
    struct Step {
        const char* note;
        const char* document;
        // 0 means that no player state has come yet, -1 that the last one carried no time.
        int64_t stocksTime;
    };
    // The answers without stocks carry January 2 while January 1 is expected, so one that wrongly
    // set the time would show.
    const Step steps[] = {
        {"before any answer", "{}", 0},
        {"a player state", R"({"time": "2030-01-01 00:00:00", "villages": []})", at("2030-01-01 00:00:00")},
        {"the world's answer brings no stocks", R"({"time": "2030-01-02 00:00:00", "map": []})",
         at("2030-01-01 00:00:00")},
        {"nor does a forum list", R"({"time": "2030-01-02 00:00:00", "threads": []})",
         at("2030-01-01 00:00:00")},
        {"nor a villages member that is no list", R"({"time": "2030-01-02 00:00:00", "villages": "x"})",
         at("2030-01-01 00:00:00")},
        {"the world and the player at once", R"({"time": "2030-01-03 00:00:00", "villages": [], "map": []})",
         at("2030-01-03 00:00:00")},
        {"a player state without a time: unknown, not the last one's", R"({"villages": []})", -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.note);
        import(step.document);
        EXPECT_EQ(Session::stocksTime(), step.stocksTime);
    }

    // Kept in the settings file, so that a restarted game counts on from it.
    ASSERT_TRUE(engine::Settings::instance().open(folder.file("settings")));
    import(R"({"time": "2030-01-04 00:00:00", "villages": []})");
    engine::Settings::instance().clearForTests();
    // Back to 0, as before any answer: the time read next must come from the file.
    EXPECT_EQ(Session::stocksTime(), 0);
    ASSERT_TRUE(engine::Settings::instance().open(folder.file("settings")));
    EXPECT_EQ(Session::stocksTime(), at("2030-01-04 00:00:00"));
}

TEST_F(StateImportTest, AccountValuesOfThePlayer) {
    import(R"({"villages": [{"id": 5}], "player": {"golds": 120, "plus": "2030-01-01 00:00:00",
               "shield": "2030-01-02 00:00:00", "training": "2030-01-03 00:00:00", "wood": "2030-01-04 00:00:00",
               "stone": "2030-01-05 00:00:00", "iron": "2030-01-06 00:00:00", "crop": "2030-01-07 00:00:00"}})");
    GameManager& g = game();
    EXPECT_EQ(g.getGolds(), 120);
    // The boosts in the document end one day, 86400 seconds, apart, starting with "plus". Shield
    // is thus expected at one day more and crop at six days more.
    const int64_t day = GameUtilities::DateTimeFromText("2030-01-01 00:00:00");
    EXPECT_EQ(g.getPlus(), day);
    // Each member lands in its own boost; a swap would show here.
    EXPECT_EQ((std::vector<int64_t>{g.getShield(), g.getTraining(), g.getWoodProd(), g.getStoneProd(),
                                    g.getIronProd(), g.getCropProd()}),
              (std::vector<int64_t>{day + 86400, day + 2 * 86400, day + 3 * 86400, day + 4 * 86400,
                                    day + 5 * 86400, day + 6 * 86400}));

    // `player` is a piece of JSON that is set into a document beside one village, so each case is
    // a full player state.
    struct Case {
        const char* player;
        int golds;
    };
    // Missing or wrong-typed members: no gold, no boost.
    for (Case c : {Case{R"("player": {})", 0}, Case{R"("player": "rich")", 0},
                   Case{R"("player": {"golds": "12", "plus": 5})", 0},
                   Case{R"("player": {"golds": 1099511627776, "plus": null})", 0},
                   Case{R"("player": {"golds": 7.0, "plus": "2030"})", 7}, Case{R"("other": 1)", 0}}) {
        import(std::string(R"({"villages": [{"id": 5}], )") + c.player + "}");
        // Gold that is a text gives 0, and so does 1099511627776, which is 2 to the power of 40
        // and does not fit a 32-bit int; 7.0 counts as 7. The 120 gold and the boosts imported
        // above must not survive a state that lacks them, and a boost without a usable time reads
        // -1.
        EXPECT_EQ(g.getGolds(), c.golds) << c.player;
        EXPECT_EQ(g.getPlus(), -1) << c.player;
        EXPECT_EQ(g.getCropProd(), -1) << c.player;
    }
}

TEST_F(StateImportTest, TheVillageListFollowsTheStore) {
    import(R"({"villages": [{"id": 6}, {"id": 5}]})");
    EXPECT_EQ(game().getVillagesCount(), 2);
    // With no village chosen before, the first in the document is selected, here 6, although 5 is
    // the lower id.
    EXPECT_EQ(game().getVillageId(), 6);
    game().setVillageId(5);
    import(R"({"villages": [{"id": 6}, {"id": 5}, {"id": 9}]})");
    // The player's choice holds as long as the new list still has that village; it does not jump
    // back to the first one.
    EXPECT_EQ(game().getVillageId(), 5);
    EXPECT_EQ(game().getVillagesCount(), 3);
    // A world answer does not touch the player's villages.
    import(R"({"map": [{"id": 1}]})");
    EXPECT_EQ(game().getVillagesCount(), 3);
}

// Listeners redraw from the store as soon as they hear the event: by then the
// whole answer is committed and the account values are in place.
TEST_F(StateImportTest, EventsComeAfterTheCommit) {
    // Without this flag the test would pass when the listener is never called, since the checks
    // stand inside it.
    bool seen = false;
    engine::Director::instance().eventDispatcher().addCustomListener(
        events::kDataUpdated, [&seen](engine::CustomEvent&) {
            seen = true;
            // The listener runs during the import call, so an event raised before the commit would
            // find the transaction still open here.
            EXPECT_FALSE(Database::getInstance()->inTransaction());
            EXPECT_EQ(VillageModel::getVillages().size(), 2u);
            EXPECT_EQ(game().getGolds(), 120);
            EXPECT_EQ(game().getVillagesCount(), 2);
        });
    import(kFullState);
    EXPECT_TRUE(seen);
}

// Goes the whole way from the request to the tables: the game asks for its data, the test plays
// the server by calling the waiting callback, and the answer must end in the same counts as a
// direct import.
TEST_F(StateImportTest, AnswersReachTheImportThroughTheTransport) {
    ServerSide::getInstance()->updateGameData();
    // Must stop the test when it fails, because pending[0] is called below.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(lastPath(), "game/player/8");
    // The answer has a markup comment after the JSON, which must not keep the document from being
    // imported.
    pending[0](std::string(kFullState) + "\n<!-- served in 3 ms -->");
    EXPECT_EQ(raised, Events{events::kDataUpdated});
    EXPECT_EQ(counts(), kFullCounts);
}

}  // namespace
