// Every refused action tells the player why: its answer is the document it
// always was plus "notice", the reason in the game's words, and nothing in
// the world moves. A taken action carries no notice.

#include <utility>
#include <vector>

#include "ServerFixture.h"
#include "rules/Notices.h"
#include "server/Database.h"
#include "server/Notice.h"

namespace server_tests {
namespace {

// The fixture's catalogs plus what the refusals below need: a rampart, which
// is never built on a slot; a horse yard, named with quotes so that a notice
// that names it must be escaped; a unit trained there, and one whose
// research needs a smithy.
const char* const kMoreBuildings = R"(,
  {"ident": "108", "name": "Horse \"Yard\"", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 101, "level": 1}},
  {"ident": "120", "name": "Rampart", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "0"}}
)";
// The text opens with a comma because SetUp() splices it in behind the last entry of the fixture's
// array. Unit 303 is trained in building 108, which no village in these tests builds, and 305
// needs building 107 at level 1 for its research; the refusals for a missing training building and
// a missing smithy depend on that.
const char* const kMoreUnits = R"(,
  {"ident": 303, "name": "Rider", "wood": 1, "stone": 1, "iron": 1, "crop": 1, "time": 300, "population": 1,
   "attack": 40, "daTroop": 30, "daCavalry": 20, "daArcher": 10, "speed": 12, "booty": 50,
   "from": 108, "requires": 0, "level": 0},
  {"ident": 305, "name": "Archer", "wood": 1, "stone": 1, "iron": 1, "crop": 1, "time": 300, "population": 1,
   "attack": 40, "daTroop": 30, "daCavalry": 20, "daArcher": 10, "speed": 6, "booty": 50,
   "from": 105, "requires": 107, "level": 1}
)";

// What a refused action is answered with, besides its notice.
enum class Shape {
    State,          // the acting player's state, as his state request gives it
    StateWithMap,   // the same with the map (founding, renaming)
    TimeOnly,       // the named object has no owner: only the time
    PublicThreads,  // the public forum's threads
    ThreadPosts,    // the posts of the thread replied to
};

// One row of the table: a request and the answer it must get. The rows name their members, and
// C++20 wants these in the order of declaration, so a new member belongs where its initializer is
// written. A row that leaves out answer and caller means the builder asking and his state coming
// back.
struct Refusal {
    // Goes out exactly as written, so escapes such as %01 and empty segments have to stand here
    // the way a client would send them.
    std::string path;
    // Compared as a whole, so a change in the wording, or in a limit that it names, shows up here.
    std::string notice;
    const char* note;  // the refusal in the code that the row walks
    Shape answer = Shape::State;
    // 0 can serve as the default because it names no account: it is the id a refused registration
    // is answered with.
    int caller = 0;  // 0: the builder
};

// Runs a server on catalogs of its own and gives the tests two ways to send a request: act() for
// setup steps that must succeed and send() for the raw answer under test. stage() builds the world
// the refusals need and returns its ids as a Cast; expectRefused() walks the table against it and
// compares what everything() returns before and after each request. What play would take too long
// to bring about is written to the database by sql() while the server is stopped.
class NoticesTest : public ServerFixture {
  protected:
    // Replaces the fixture's own SetUp(), which is not called here, so writing both catalogs and
    // starting the server is this method's task. Both files have to be in place before start().
    void SetUp() override {
        std::string buildings = kBuildings;
        // The last ']' closes the array, and the additions go in just before it, their leading
        // comma following the last entry. That needs an array with at least one entry: an empty
        // one would turn into broken JSON, and without any ']' insert() would throw.
        buildings.insert(buildings.rfind(']'), kMoreBuildings);
        std::string units = kUnits;
        units.insert(units.rfind(']'), kMoreUnits);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when start() runs.
        std::ofstream(folder_.file("buildings.json")) << buildings;
        std::ofstream(folder_.file("units.json")) << units;
        start();
    }

    // An action of the setup, which must be taken.
    rapidjson::Document act(const Side& side, const std::string& path) {
        rapidjson::Document answer = jsonAs(side.player, path);
        // The message is put together only when the check fails, and then the notice is known to
        // be there. The failure is recorded but does not stop the setup; EveryRefusedActionSaysWhy
        // looks for it with HasFailure() before going on.
        EXPECT_FALSE(answer.IsObject() && answer.HasMember("notice"))
            << path << ": " << answer["notice"].GetString();
        return answer;
    }

    // The id of the building on a slot of the side's first village.
    int buildingAt(const Side& side, int inner, int position) {
        // Create requests name a slot while upgrades and sales want an id, so the id is looked up
        // in the state. The village is compared as well, because a player with two villages has
        // the same slots twice.
        rapidjson::Document doc = state(side.player);
        for (const auto& building : doc["buildings"].GetArray()) {
            if (building["village_id"].GetInt() == side.village && building["side"].GetInt() == inner &&
                building["position"].GetInt() == position)
                return building["id"].GetInt();
        }
        // A function that returns a value cannot use ASSERT, which leaves by a plain return, so
        // the failure is recorded and 0 goes back to the caller.
        ADD_FAILURE() << "no building at " << inner << "/" << position;
        return 0;
    }

    // Sends the request byte for byte with the player's token, as the client
    // sends it (empty segments and all).
    Reply send(int player, const std::string& path) {
        // An empty segment, as between the two slashes of a letter without a title, is what some
        // refusals are about, so the path must reach the server without being tidied.
        return rawGetWith(path, "Authorization: Bearer " + tokenOf(player) + "\r\n");
    }

    // The values are those of the invite field in the state's requests, which requestIn() compares
    // them with, so they must not be renumbered.
    enum class Request { ToJoin = 0, Invitation = 1 };

    // The first request of the kind in the side's state: invitations to
    // the player, requests to join the alliance he founded.
    std::string requestIn(const Side& side, Request kind) {
        // Which player is asked matters: an invitation shows in the invited player's state, a
        // request to join in that of the alliance's founder. One state can hold both, as the
        // rival's does, and the kind tells them apart.
        rapidjson::Document doc = state(side.player);
        for (const auto& request : doc["requests"].GetArray()) {
            if (request["invite"].GetInt() == static_cast<int>(kind))
                return std::to_string(request["id"].GetInt());
        }
        ADD_FAILURE() << "no such request for player " << side.p;
        return "0";
    }

    // Opens the world's database on its own, so callers stop the server first and start it again
    // afterwards. The connection is closed when db goes out of scope, before the caller reaches
    // start().
    void sql(const std::string& statement) {
        std::string error;
        std::unique_ptr<server::Database> db = server::Database::open(worldLocation(), error);
        ASSERT_TRUE(db) << error;
        EXPECT_TRUE(db->exec(statement.c_str())) << statement;
    }

    // Four players whose villages between them reach every refusal (see
    // EveryRefusedActionSaysWhy), and the ids the refusals name.
    struct Cast {
        Side builder;
        Side rival;
        Side drill;
        Side member;
        std::string drillSecond;  // the drill master's second village
        std::string order;        // the drill master's alliance
        std::string lone;         // the rival's
        std::string builderInvite;
        std::string builderRequest;  // to join the rival's alliance
        std::string rivalInvite;
        std::string publicThread;
        std::string orderThread;
        std::string hall;         // the builder's
        std::string overview;     // the builder's, under construction
        std::string woodField;    // the builder's, being upgraded
        std::string ironField;    // the rival's, at the top level
        // Ready to follow the village in a founding request, where x and y are two segments.
        std::string rivalSquare;  // "x/y"
    };

    // Sets up the world in an order that matters. Founding needs the settlers trained in the first
    // step, and the work under way comes last because a later advance() could finish jobs that the
    // refusals need unfinished. A failed step does not end the setup, so the caller has to check
    // for failures before using the ids.
    Cast stage() {
        Cast cast;
        cast.builder = join("Builder");
        cast.rival = join("Rival");
        cast.drill = join("Drillmaster");
        cast.member = join("Member");
        buildAndResearch(cast);
        foundSecondVillage(cast);
        emptyTheRivalsPurse(cast);
        alliancesAndForum(cast);
        weeksOfPlay(cast);
        workUnderWay(cast);
        return cast;
    }

    // The buildings, researches and settlers, each step finished before
    // the next.
    void buildAndResearch(const Cast& cast) {
        const Side& builder = cast.builder;
        const Side& drill = cast.drill;
        const std::string &v = builder.v, &dv = drill.v;
        // The centre of a village takes two jobs at a time, so each round orders at most two per
        // village and then advances until they are done. A third order in the same round would
        // come back with a notice and fail act().
        act(builder, "building/create/" + v + "/1/2/102");
        act(builder, "building/create/" + v + "/1/3/105");
        act(drill, "building/create/" + dv + "/1/2/105");
        act(drill, "building/create/" + dv + "/1/4/110");
        advance(1000);
        act(builder, "building/create/" + v + "/1/4/110");
        act(builder, "building/create/" + v + "/1/5/106");
        // The academy waits for the drill ground of the first round, which it requires at level 1.
        act(drill, "building/create/" + dv + "/1/3/106");
        advance(1000);
        act(builder, "building/create/" + v + "/1/6/107");
        // Research needs a finished academy and takes one unit at a time, so 301, 311 and 303 are
        // spread over three rounds.
        act(builder, "village/research/" + v + "/301");
        act(drill, "village/research/" + dv + "/301");
        advance(1000);
        // The smithy goes to level 2 because a pike of level 1 can be improved only by a smithy
        // above that level; the improvement of 301 started in workUnderWay() counts on this.
        act(builder, "building/upgrade/" + std::to_string(buildingAt(builder, 1, 6)));
        act(builder, "village/research/" + v + "/311");
        act(drill, "village/research/" + dv + "/311");
        advance(1000);
        // Unit 303 is researched so that two refusals are reached past the research check:
        // training it fails for want of its building, and improving it fails because the smithy is
        // busy.
        act(builder, "village/research/" + v + "/303");
        // Three is as many settlers as a village may hold. The builder's stay at home, which makes
        // the next order one too many, while the drill master's go founding.
        act(builder, "training/create/311/3/" + v);
        act(drill, "training/create/311/3/" + dv);
        advance(1000);
    }

    // The drill master founds a second village and refills the first.
    void foundSecondVillage(Cast& cast) {
        const std::string& dv = cast.drill.v;
        // The purchases lift the stock to the 750 of each resource that founding costs. The second
        // round below replaces what was spent, for the batches trained later.
        for (const char* resource : {"wood", "stone", "iron", "crop"})
            act(cast.drill, "resources/buy/" + dv + "/" + resource + "/250");
        rapidjson::Document founded = act(cast.drill, "village/create/" + dv + "/20/20");
        // ASSERT leaves only this helper, and drillSecond then stays empty; the test stops at its
        // check for failures before a path is built from it.
        ASSERT_EQ(founded["villages"].Size(), 2u);
        cast.drillSecond = std::to_string(founded["villages"][1]["id"].GetInt());
        for (const char* resource : {"wood", "stone", "iron", "crop"})
            act(cast.drill, "resources/buy/" + dv + "/" + resource + "/250");
    }

    // A shield, then boosts until no gold is left.
    void emptyTheRivalsPurse(const Cast& cast) {
        // The shield comes first because it is bought from the same purse. act() insists that each
        // purchase goes through, so the number of boosts has to fit the gold a player starts with
        // and the prices.
        act(cast.rival, "products/item/shield/" + cast.rival.p);
        for (int boost = 0; boost < 9; ++boost) act(cast.rival, "products/item/wood/" + cast.rival.p);
    }

    // The order with its member and three open requests, the lone
    // alliance, a thread in the public forum and one in the order's.
    void alliancesAndForum(Cast& cast) {
        const Side& drill = cast.drill;
        // The answer is the founder's own state, so the new alliance's id is read from his player
        // record.
        cast.order = std::to_string(
            act(drill, "alliances/create/" + drill.p + "/Order/x")["player"]["alliance_id"].GetInt());
        cast.lone = std::to_string(
            act(cast.rival, "alliances/create/" + cast.rival.p + "/Lone/x")["player"]["alliance_id"]
                .GetInt());
        // This invitation is accepted at once, so the order has a second member, which the refusal
        // to invite a member again needs.
        act(drill, "alliances/invite/" + cast.order + "/" + cast.member.p);
        act(cast.member,
            "alliances/accept/" + cast.member.p + "/" + requestIn(cast.member, Request::Invitation));
        // These two invitations stay open. The builder's is sent a second time and tried by a
        // player it was not meant for; the rival's is accepted by him although he already has an
        // alliance.
        act(drill, "alliances/invite/" + cast.order + "/" + cast.builder.p);
        act(drill, "alliances/invite/" + cast.order + "/" + cast.rival.p);
        act(cast.builder, "alliances/request/" + cast.lone + "/" + cast.builder.p);
        cast.builderInvite = requestIn(cast.builder, Request::Invitation);
        // Read from the rival and not from the builder, since a request to join lies with the
        // founder of the alliance it is addressed to.
        cast.builderRequest = requestIn(cast.rival, Request::ToJoin);
        cast.rivalInvite = requestIn(cast.rival, Request::Invitation);
        // The path gives player, alliance, thread, title and text; alliance 0 is the public forum
        // and thread 0 opens a new thread. This is the first thread in its forum, so index 0 is
        // the one just made.
        cast.publicThread = std::to_string(
            act(cast.builder, "forum/" + cast.builder.p + "/0/0/Hello/x")["threads"][0]["id"].GetInt());
        cast.orderThread = std::to_string(
            act(drill, "forum/" + drill.p + "/" + cast.order + "/0/Plans/x")["threads"][0]["id"].GetInt());
    }

    // What play would take weeks for, written into the world: a field at
    // the top level and two places on the winners board, one prize claimed.
    void weeksOfPlay(const Cast& cast) {
        const std::string& d = cast.drill.p;
        stop();
        // Level 20 is the highest, so upgrading such a field is refused. Slot 3 of the outer ring,
        // looked up in workUnderWay(), has to be one of the fields of type 203 raised here.
        sql("UPDATE buildings SET level = 20 WHERE type = 203 AND village_id = " + cast.rival.v);
        // Two kinds of points give the drill master two places on the board. The attack prize is
        // claimed below, so claiming it again is refused; the defence prize stays open, so a claim
        // for 25 fails on the amount and not on being claimed.
        sql("INSERT INTO period_points (period, player_id, kind, points) VALUES (0, " + d + ", 1, 5)");
        sql("INSERT INTO period_points (period, player_id, kind, points) VALUES (0, " + d + ", 2, 5)");
        start();
        act(cast.drill, "player/claim/" + d + "/attack/50");
    }

    // What is under way while the refusals run: the clock stands still
    // from here.
    void workUnderWay(Cast& cast) {
        const Side& builder = cast.builder;
        const std::string& v = builder.v;
        // This running research serves several rows: 302 can be neither trained nor improved yet,
        // ordering it again is refused, and another unit finds the academy busy.
        act(builder, "village/research/" + v + "/302");
        act(builder, "village/improve/" + v + "/301");
        // These two jobs fill the centre, so a further building order there meets busy builders.
        // The field upgrade that follows is still taken, since the outer ring is counted apart.
        act(builder, "building/create/" + v + "/1/7/104");
        act(builder, "building/create/" + v + "/1/8/117");
        act(builder, "building/upgrade/" + std::to_string(buildingAt(builder, 0, 1)));
        // Gives the rival something to speed up, so that his request gets past the check for a job
        // and fails on the gold. The drill master has no building job and serves the row for that.
        act(cast.rival, "building/create/" + cast.rival.v + "/1/2/104");
        // Five batches are the most the drill ground trains at a time, so a sixth is refused.
        for (int batch = 0; batch < 5; ++batch) act(cast.drill, "training/create/301/1/" + cast.drill.v);
        cast.hall = std::to_string(buildingAt(builder, 1, 1));
        cast.overview = std::to_string(buildingAt(builder, 1, 7));
        cast.woodField = std::to_string(buildingAt(builder, 0, 1));
        cast.ironField = std::to_string(buildingAt(cast.rival, 0, 3));
        rapidjson::Document rival = state(cast.rival.player);
        cast.rivalSquare = std::to_string(rival["villages"][0]["x"].GetInt()) + "/" +
                           std::to_string(rival["villages"][0]["y"].GetInt());
    }

    void expectRefused(const Cast& cast, const std::vector<Refusal>& rows);

    // Everything a refusal could change, as the players read it: each
    // one's state, the world, and the forums with their threads.
    std::string everything(const Cast& cast) {
        // The pairs hold references to the sides in cast, so the list must not outlive it. The
        // forum of each alliance is read by its founder.
        const std::pair<const Side&, std::string> reads[] = {
            {cast.builder, "game/player/" + cast.builder.p},
            {cast.rival, "game/player/" + cast.rival.p},
            {cast.drill, "game/player/" + cast.drill.p},
            {cast.member, "game/player/" + cast.member.p},
            {cast.builder, "game/world"},
            {cast.builder, "forum/alliance/0"},
            {cast.drill, "forum/alliance/" + cast.order},
            {cast.rival, "forum/alliance/" + cast.lone},
            {cast.builder, "forum/thread/" + cast.publicThread},
            {cast.drill, "forum/thread/" + cast.orderThread},
        };
        std::string all;
        // The answers are joined in a fixed order and as raw text, so two results can be compared
        // with a single ==. That works because the clock stands still: the times in the answers
        // would otherwise differ by themselves.
        for (const auto& [side, path] : reads) all += send(side.player, path).body + "\n";
        return all;
    }
};

// Sends each row's request and checks its answer: the usual document with
// the exact notice, and nothing changed anywhere.
void NoticesTest::expectRefused(const Cast& cast, const std::vector<Refusal>& rows) {
    std::string before = everything(cast);
    for (const Refusal& row : rows) {
        // Cut to 80 characters because one path carries a title of 201.
        SCOPED_TRACE(std::string(row.note) + ": " + row.path.substr(0, 80));
        int caller = row.caller == 0 ? cast.builder.player : row.caller;
        Reply reply = send(caller, row.path);
        // A refusal is still answered with 200; the notice is what tells it from a taken action.
        // ASSERT ends the whole table and not just the row, which also keeps a broken answer from
        // being read further.
        ASSERT_EQ(reply.status, 200) << reply.body;
        rapidjson::Document answer;
        answer.Parse(reply.body.c_str());
        ASSERT_TRUE(answer.IsObject() && answer.HasMember("notice")) << reply.body.substr(0, 200);
        EXPECT_EQ(answer["notice"].GetString(), row.notice);
        switch (row.answer) {
            case Shape::State:
                // With the notice cut out, the answer must equal the caller's own state request
                // byte for byte, which can hold only because no time passes between the two
                // requests.
                EXPECT_EQ(withoutNotice(reply.body),
                          send(caller, "game/player/" + std::to_string(caller)).body);
                break;
            case Shape::StateWithMap:
                // The state request has no map to compare with, so only the presence of the two
                // members is checked; changes to the world are caught by everything() below.
                EXPECT_TRUE(answer.HasMember("villages") && answer.HasMember("map"));
                break;
            case Shape::TimeOnly:
                // The two members are the time and the notice, so no player's state slips into the
                // answer.
                EXPECT_TRUE(answer.HasMember("time") && answer.MemberCount() == 2) << reply.body;
                break;
            case Shape::PublicThreads:
                EXPECT_EQ(withoutNotice(reply.body), send(caller, "forum/alliance/0").body);
                break;
            case Shape::ThreadPosts:
                // The one row with this shape replies to the public thread, so that id is fixed
                // here; a row replying elsewhere would need another comparison.
                EXPECT_EQ(withoutNotice(reply.body), send(caller, "forum/thread/" + cast.publicThread).body);
                break;
        }
        std::string after = everything(cast);
        // EXPECT_TRUE in place of EXPECT_EQ keeps a failure from printing two copies of the whole
        // world.
        EXPECT_TRUE(after == before) << "the refusal changed what the players see";
        // The next row is measured against what this one left, so a change is reported once, at
        // the row that made it.
        before = after;
    }
}

// The cast's villages between them reach every refusal: the builder (a
// store, a drill ground, an academy, a smithy at level 2 and a market, three
// settlers at home; a research, an improvement, two centre jobs and a field
// upgrade under way), the rival (shielded and out of gold, alone in an
// alliance of his own, an overview under construction, an iron field at the
// top level), the drill master (two villages, a drill ground, an academy
// and a market, five batches in training, founder of the order, holder of a
// prize claimed and of another not) and the member of the order. Every row
// is refused; a row whose refusal records no reason of its own gets the
// fallback text and fails.
TEST_F(NoticesTest, EveryRefusedActionSaysWhy) {
    const Cast cast = stage();
    // A failed setup step can leave ids at 0 or empty, and rows built from them would fail for
    // reasons that have nothing to do with their refusals, so the test ends here.
    ASSERT_FALSE(HasFailure()) << "the stage was not set";
    const Side &builder = cast.builder, &rival = cast.rival, &drill = cast.drill, &member = cast.member;
    const std::string &v = builder.v, &p = builder.p, &rv = rival.v, &r = rival.p, &dv = drill.v,
                      &d = drill.p;
    const std::string &dv2 = cast.drillSecond, &order = cast.order, &lone = cast.lone;
    const std::string &hall = cast.hall, &overview = cast.overview, &woodField = cast.woodField,
                      &ironField = cast.ironField, &rivalSquare = cast.rivalSquare;
    const std::string &builderInvite = cast.builderInvite, &builderRequest = cast.builderRequest,
                      &rivalInvite = cast.rivalInvite, &publicThread = cast.publicThread,
                      &orderThread = cast.orderThread;
    // Village and alliance names share the limits of 1 to 50 characters, so the same text serves
    // the empty name in both groups.
    const std::string nameLength = rules::notices::nameLength(1, 50);
    // Each row has to get past the checks made before the one it names, so ids and amounts cannot
    // be changed freely. A shipment of 600 exceeds the merchants' 500, while 0-0-0-499 stays just
    // below, so that the crop is what runs short. In 311:1:1-301:5:1 the settler is there and the
    // pikes are not, so the settler already taken has to be back afterwards. The id 999 serves the
    // rows about things that do not exist.
    const std::vector<Refusal> rows = {
        // ConstructionActions
        {.path = "building/create/" + v + "/1/9/999",
         .notice = "There is no such building.",
         .note = "create: type"},
        {.path = "building/create/" + v + "/1/21/102",
         .notice = "There is no such slot.",
         .note = "create: slot"},
        {.path = "building/create/" + v + "/2/9/102",
         .notice = "There is no such slot.",
         .note = "create: side"},
        {.path = "building/create/" + v + "/1/1/104",
         .notice = "That slot is taken.",
         .note = "placeable: slot"},
        {.path = "building/create/" + v + "/1/9/201",
         .notice = "Fields are built in the outer ring.",
         .note = "mayRaise: a field in the centre"},
        {.path = "building/create/" + v + "/0/9/104",
         .notice = "The Overview is built in the centre.",
         .note = "mayRaise: a centre building on the fields"},
        {.path = "building/create/" + v + "/1/9/120",
         .notice = "The Rampart is never built on a slot.",
         .note = "mayRaise: the rampart"},
        {.path = "building/create/" + v + "/1/9/101",
         .notice = "The village has its Hall already.",
         .note = "mayRaise: one of a type in the centre"},
        {.path = "building/create/" + v + "/1/9/102",
         .notice = "Another Store follows once one reaches level 20.",
         .note = "mayRaise: a second store"},
        {.path = "building/create/" + rv + "/1/3/106",
         .notice = "The Drill must reach level 1 first.",
         .note = "create: requirement",
         .caller = rival.player},
        {.path = "building/create/" + v + "/1/9/121",
         .notice = "The builders of the centre are busy with 2 jobs already.",
         .note = "workerFree on create"},
        {.path = "building/upgrade/" + hall,
         .notice = "The builders of the centre are busy with 2 jobs already.",
         .note = "workerFree on upgrade"},
        {.path = "building/upgrade/" + overview,
         .notice = "That building is under construction already.",
         .note = "upgrade: busy"},
        {.path = "building/upgrade/" + ironField,
         .notice = "That building stands at level 20, the highest.",
         .note = "upgrade: top level",
         .caller = rival.player},
        {.path = "building/upgrade/999",
         .notice = "That building is gone.",
         .note = "no owner",
         .answer = Shape::TimeOnly},
        {.path = "building/sell/" + overview,
         .notice = "That building is not built yet.",
         .note = "sell: level 0"},
        {.path = "building/sell/" + woodField,
         .notice = "That building cannot be sold while it is under construction.",
         .note = "sell: busy"},
        {.path = "village/speedup/" + dv,
         .notice = "Nothing is under construction.",
         .note = "speedUp: no job",
         .caller = drill.player},
        {.path = "village/speedup/" + rv,
         .notice = "Not enough gold.",
         .note = "Account::spendGold",
         .caller = rival.player},
        {.path = "village/speedup/999",
         .notice = "There is no such village.",
         .note = "no owner",
         .answer = Shape::TimeOnly},

        // MilitaryActions: training, research, improvement
        {.path = "training/create/999/1/" + v, .notice = "There is no such unit.", .note = "train: unit"},
        {.path = "training/create/301/0/" + v,
         .notice = rules::notices::kChooseCount,
         .note = "train: count"},
        {.path = "training/create/301/100001/" + v,
         .notice = "A batch holds 100000 units at most.",
         .note = "train: batch size"},
        {.path = "training/create/302/1/" + v,
         .notice = "That unit is not researched yet.",
         .note = "train: research"},
        {.path = "training/create/303/1/" + v,
         .notice = "The Horse \"Yard\" must reach level 1 first.",
         .note = "train: training building"},
        {.path = "training/create/301/1/" + dv,
         .notice = "The Drill trains 5 batches at a time at most.",
         .note = "train: batches",
         .caller = drill.player},
        {.path = "training/create/311/1/" + v,
         .notice = "A village holds 3 settlers at most, trained or in training.",
         .note = "train: settler room"},
        {.path = "training/create/301/100000/" + v,
         .notice = "Not enough wood.",
         .note = "VillageEconomy::spend: all short, wood named first"},
        {.path = "village/research/" + v + "/999",
         .notice = "There is no such unit.",
         .note = "research: unit"},
        {.path = "village/research/" + rv + "/301",
         .notice = "The Academy must reach level 1 first.",
         .note = "research: academy",
         .caller = rival.player},
        {.path = "village/research/" + v + "/301",
         .notice = "That unit is researched already.",
         .note = "research: done"},
        {.path = "village/research/" + v + "/302",
         .notice = "That unit is being researched.",
         .note = "research: running"},
        {.path = "village/research/" + v + "/305",
         .notice = "The Academy is busy.",
         .note = "research: one at a time"},
        {.path = "village/research/" + dv + "/305",
         .notice = "The Smithy must reach level 1 first.",
         .note = "research: requirement",
         .caller = drill.player},
        {.path = "village/improve/" + v + "/999",
         .notice = "There is no such unit.",
         .note = "improve: unit"},
        {.path = "village/improve/" + v + "/311",
         .notice = "That unit cannot be improved.",
         .note = "improve: settler"},
        {.path = "village/improve/" + v + "/302",
         .notice = "That unit is not researched yet.",
         .note = "improve: research"},
        {.path = "village/improve/" + v + "/301",
         .notice = "That unit is being improved.",
         .note = "improve: running"},
        {.path = "village/improve/" + dv + "/301",
         .notice = "The Smithy must reach level 2 first.",
         .note = "improve: smithy level",
         .caller = drill.player},
        {.path = "village/improve/" + v + "/303",
         .notice = "The Smithy is busy.",
         .note = "improve: one at a time"},

        // MilitaryActions: troops out and home
        {.path = "armies/send/" + v + "/" + dv + "/7/301:1:0",
         .notice = "Troops go out to reinforce, raid or attack.",
         .note = "send: kind"},
        {.path = "armies/send/" + v + "/999/2/301:1:0",
         .notice = "There is no such village.",
         .note = "send: target"},
        {.path = "armies/send/" + v + "/" + v + "/0/301:1:0",
         .notice = "Troops cannot be sent to their own village.",
         .note = "send: same village"},
        {.path = "armies/send/" + dv + "/" + dv2 + "/1/301:1:0",
         .notice = "Your own villages are not attacked or raided.",
         .note = "send: own village",
         .caller = drill.player},
        {.path = "armies/send/" + v + "/" + rv + "/2/301:1:0",
         .notice = "That player is under a shield.",
         .note = "send: shield"},
        {.path = "armies/send/" + v + "/" + dv + "/2/311:1:1-301:5:1",
         .notice = server::notices::kNotEnoughTroops,
         .note = "Armies::takeAll on sending: a settler taken, then the pikes short"},
        {.path = "armies/return/" + v + "/" + v + "/" + p + "/301:1:0/" + p,
         .notice = "Those troops are at home already.",
         .note = "recall: at home"},
        {.path = "armies/return/999/" + v + "/" + p + "/301:1:0/" + p,
         .notice = "There is no such village.",
         .note = "recall: village"},
        {.path = "armies/return/" + rv + "/" + v + "/" + r + "/301:1:0/" + p,
         .notice = "That village is not that player's.",
         .note = "recall: owner"},
        {.path = "armies/return/" + rv + "/" + dv + "/" + d + "/301:1:0/" + p,
         .notice = "Only their owner or their host sends troops home.",
         .note = "recall: neither owner nor host"},
        {.path = "armies/return/" + rv + "/" + v + "/" + p + "/301:1:0/" + p,
         .notice = server::notices::kNotEnoughTroops,
         .note = "Armies::takeAll on recall"},

        // VillageActions
        {.path = "village/create/" + v + "/5000/0",
         .notice = "That square is off the map.",
         .note = "found: map",
         .answer = Shape::StateWithMap},
        {.path = "village/create/" + v + "/" + rivalSquare,
         .notice = "That square is taken.",
         .note = "found: square",
         .answer = Shape::StateWithMap},
        {.path = "village/create/" + v + "/7/7",
         .notice = "Founding needs 750 of each resource.",
         .note = "found: stock",
         .answer = Shape::StateWithMap},
        {.path = "village/create/" + rv + "/7/7",
         .notice = "Founding needs 3 settlers at home.",
         .note = "found: settlers",
         .answer = Shape::StateWithMap,
         .caller = rival.player},
        {.path = "village/create/999/7/7",
         .notice = "There is no such village.",
         .note = "no owner",
         .answer = Shape::TimeOnly},
        {.path = "village/rename/" + v + "/",
         .notice = nameLength,
         .note = "TextRules::name: length",
         .answer = Shape::StateWithMap},
        {.path = "village/rename/" + v + "/A%01B",
         .notice = "That name holds a character that cannot be used.",
         .note = "TextRules::name: characters",
         .answer = Shape::StateWithMap},

        // MarketActions
        {.path = "resources/buy/" + v + "/gold/250",
         .notice = "There is no such resource.",
         .note = "buy: resource"},
        {.path = "resources/buy/" + v + "/wood/100",
         .notice = "The market sells 250, 1500, 10000 or 50000 at a time.",
         .note = "buy: package"},
        {.path = "resources/buy/" + v + "/wood/10000",
         .notice = "The store holds 2000 wood at most.",
         .note = "VillageEconomy::holds: the store"},
        {.path = "resources/buy/" + v + "/crop/1500",
         .notice = "The granary holds 1000 crop at most.",
         .note = "VillageEconomy::holds: the granary"},
        {.path = "resources/exchange/" + v + "/gold/wood/100",
         .notice = "There is no such resource.",
         .note = "exchange: resource"},
        {.path = "resources/exchange/" + v + "/wood/wood/100",
         .notice = "Choose two different resources.",
         .note = "exchange: the same"},
        {.path = "resources/exchange/" + v + "/wood/stone/0",
         .notice = "Choose how much to buy.",
         .note = "exchange: 0"},
        {.path = "resources/exchange/" + v + "/wood/stone/1000001",
         .notice = "The exchange trades 1000000 at most.",
         .note = "exchange: most"},
        {.path = "resources/exchange/" + v + "/iron/stone/5000",
         .notice = "The store holds 2000 iron at most.",
         .note = "exchange: room"},
        {.path = "resources/exchange/" + v + "/wood/stone/1000",
         .notice = "Not enough stone.",
         .note = "VillageEconomy::spend: stone alone short"},
        {.path = "resources/exchange/" + v + "/wood/crop/900",
         .notice = "Not enough crop.",
         .note = "VillageEconomy::spend: crop alone short"},
        {.path = "resources/send/" + dv + "/" + dv2 + "/0-0-0-0",
         .notice = rules::notices::kNothingToSend,
         .note = "send: nothing",
         .caller = drill.player},
        {.path = "resources/send/" + dv2 + "/" + dv + "/100-0-0-0",
         .notice = "The Market must reach level 1 first.",
         .note = "send: marketplace",
         .caller = drill.player},
        {.path = "resources/send/" + dv + "/" + dv2 + "/600-0-0-0",
         .notice = "The merchants carry 500 at most.",
         .note = "send: capacity",
         .caller = drill.player},
        {.path = "resources/send/" + dv + "/" + dv2 + "/0-0-0-499",
         .notice = "Not enough crop.",
         .note = "VillageEconomy::spend on a shipment",
         .caller = drill.player},
        {.path = "resources/send/" + v + "/" + rv + "/100-0-0-0",
         .notice = "Resources are sent only to your own villages.",
         .note = "send: another's village"},
        {.path = "resources/send/" + v + "/" + v + "/100-0-0-0",
         .notice = "Choose another village to send to.",
         .note = "send: same village"},
        {.path = "resources/send/" + v + "/999/100-0-0-0",
         .notice = "There is no such village.",
         .note = "send: target"},
        {.path = "products/item/gold/" + p, .notice = "There is no such boost.", .note = "buyBoost: item"},
        {.path = "products/item/plus/" + r,
         .notice = "Not enough gold.",
         .note = "Account::spendGold on a boost",
         .caller = rival.player},

        // Rankings::claim
        {.path = "player/claim/" + p + "/gold/50",
         .notice = "There is no such ranking.",
         .note = "claim: kind"},
        {.path = "player/claim/" + p + "/attack/50",
         .notice = "You hold no place among this period's winners.",
         .note = "claim: no place"},
        {.path = "player/claim/" + d + "/attack/50",
         .notice = "That prize is claimed already.",
         .note = "claim: claimed",
         .caller = drill.player},
        {.path = "player/claim/" + d + "/defend/25",
         .notice = "The prize of that place is 50 gold.",
         .note = "claim: amount",
         .caller = drill.player},

        // MailActions
        {.path = "messages/create/" + p + "/" + member.p + "//x",
         .notice = rules::notices::kTitleNeeded,
         .note = "titledText: no title"},
        {.path = "messages/create/" + p + "/" + member.p + "/" + std::string(201, 'T') + "/x",
         .notice = "A title may be 200 characters long at most.",
         .note = "titledText: long title"},
        {.path = "messages/create/" + p + "/" + member.p + "/Hi%01/x",
         .notice = "That title holds a character that cannot be used.",
         .note = "titledText: title characters"},
        {.path = "messages/create/" + p + "/" + member.p + "/Hi/a%01b",
         .notice = "That text holds a character that cannot be used.",
         .note = "freeText: characters"},
        {.path = "messages/create/" + p + "/999/Hi/x",
         .notice = "There is no such player.",
         .note = "send: receiver"},
        {.path = "messages/alliance/" + p + "/Hi/x",
         .notice = "You are in no alliance.",
         .note = "sendToAlliance"},
        {.path = "messages/alliance/" + r + "/Hi/x",
         .notice = "Your alliance has no other members.",
         .note = "sendToAlliance: alone",
         .caller = rival.player},
        {.path = "messages/read/999/" + p,
         .notice = "That message is gone.",
         .note = "messageAction",
         .answer = Shape::TimeOnly},
        {.path = "messages/delete/999/" + p,
         .notice = "That message is gone.",
         .note = "messageAction",
         .answer = Shape::TimeOnly},
        {.path = "reports/read/999",
         .notice = "That report is gone.",
         .note = "no owner",
         .answer = Shape::TimeOnly},
        {.path = "reports/delete/999",
         .notice = "That report is gone.",
         .note = "no owner",
         .answer = Shape::TimeOnly},

        // AllianceActions
        {.path = "alliances/create/" + p + "//x", .notice = nameLength, .note = "validTexts: name"},
        {.path = "alliances/create/" + p + "/Guild/a%01b",
         .notice = "That description holds a character that cannot be used.",
         .note = "validTexts: description"},
        {.path = "alliances/create/" + d + "/Guild/x",
         .notice = "You are in an alliance already.",
         .note = "create: member",
         .caller = drill.player},
        {.path = "alliances/create/" + p + "/Order/x",
         .notice = "That name is taken.",
         .note = "create: name"},
        {.path = "alliances/update/" + order + "/Lone/x",
         .notice = "That name is taken.",
         .note = "update: name",
         .caller = drill.player},
        {.path = "alliances/update/999/Guild/x",
         .notice = "That alliance is gone.",
         .note = "no owner",
         .answer = Shape::TimeOnly},
        {.path = "alliances/invite/" + order + "/999",
         .notice = "There is no such player.",
         .note = "invite: player",
         .caller = drill.player},
        {.path = "alliances/invite/" + order + "/" + member.p,
         .notice = "That player is a member already.",
         .note = "invite: member",
         .caller = drill.player},
        {.path = "alliances/invite/" + order + "/" + p,
         .notice = "That player is invited already.",
         .note = "invite: twice",
         .caller = drill.player},
        {.path = "alliances/accept/" + p + "/999",
         .notice = "That request is gone.",
         .note = "accept: request"},
        {.path = "alliances/accept/" + member.p + "/" + builderInvite,
         .notice = "That invitation is not yours.",
         .note = "accept: another's invitation",
         .caller = member.player},
        {.path = "alliances/accept/" + member.p + "/" + builderRequest,
         .notice = server::notices::kNotFounder,
         .note = "accept: a request to another's alliance",
         .caller = member.player},
        {.path = "alliances/accept/" + r + "/" + rivalInvite,
         .notice = "You are in an alliance already.",
         .note = "accept: member elsewhere",
         .caller = rival.player},
        {.path = "alliances/request/999/" + p,
         .notice = "That alliance is gone.",
         .note = "requestToJoin: alliance"},
        {.path = "alliances/request/" + lone + "/" + d,
         .notice = "You are in an alliance already.",
         .note = "requestToJoin: member",
         .caller = drill.player},
        {.path = "alliances/request/" + lone + "/" + p,
         .notice = "You have asked to join already.",
         .note = "requestToJoin: twice"},
        {.path = "alliances/kick/" + p,
         .notice = "That player is in no alliance.",
         .note = "no owner",
         .answer = Shape::TimeOnly},
        {.path = "alliances/kick/" + d,
         .notice = "You cannot expel yourself; leave the alliance instead.",
         .note = "kick: the founder",
         .caller = drill.player},
        {.path = "alliances/leave/" + p, .notice = "You are in no alliance.", .note = "leave"},

        // ForumActions
        {.path = "forum/" + p + "/0/0//x",
         .notice = rules::notices::kTitleNeeded,
         .note = "newThread: no title",
         .answer = Shape::PublicThreads},
        {.path = "forum/" + p + "/" + order + "/0/Hi/x",
         .notice = "You are not a member of that alliance.",
         .note = "newThread: another's forum",
         .answer = Shape::PublicThreads},
        {.path = "forum/" + p + "/0/999/Re/x",
         .notice = "That thread is gone.",
         .note = "reply: thread",
         .answer = Shape::PublicThreads},
        {.path = "forum/" + p + "/0/" + orderThread + "/Re/x",
         .notice = "You are not a member of that alliance.",
         .note = "reply: another's forum",
         .answer = Shape::PublicThreads},
        {.path = "forum/" + p + "/0/" + publicThread + "//x",
         .notice = rules::notices::kTitleNeeded,
         .note = "reply: no title",
         .answer = Shape::ThreadPosts},
    };
    // No row advances the clock or may change the world, so the rows do not depend on their order.
    expectRefused(cast, rows);
}

// A refused registration answers player 0, no token and why. The rows
// that name another player's name come from PlayerNames: names fold case
// and compatibility forms.
TEST_F(NoticesTest, RefusedRegistrationsSayWhy) {
    // An accepted registration comes first, so that there is a name to collide with. The second
    // argument is empty since a newcomer has no token yet.
    Reply first = getWith("game/register/Aldric/code", "");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body.find("notice"), std::string::npos) << first.body;
    // Kept to show at the end that none of the refused registrations left a player behind.
    const std::string names = get("game/players").body;

    // Player names run from 4 to 25 characters, so the rows try 3 and 26.
    const std::string lengths = rules::notices::nameLength(4, 25);
    const struct {
        // Written with percent escapes where needed: %EF%BC%A1 is the UTF-8 form of U+FF21, the
        // full-width A, which folds to the plain letter and so collides with Aldric.
        std::string name;
        // A code may hold 200 characters, so 201 is the shortest length that is refused.
        std::string code;
        std::string notice;
        const char* note;
    } rows[] = {
        {"Aldric", "other", "That name is taken.", "the same name with another code"},
        {"ALDRIC", "code", "That name is taken.", "another case of it, even with its code"},
        {"%EF%BC%A1ldric", "code", "That name is taken.", "a full-width A"},
        {"Ald", "code", lengths, "three characters"},
        {std::string(26, 'n'), "code", lengths, "26 characters"},
        {"%20%20%20%20%20", "code", lengths, "only spaces, which cleaning drops"},
        {"Al%E2%80%8Bdric", "code", "That name holds a character that cannot be used.", "a zero-width space"},
        {"Aldrin", "a%01b", "That code holds a character that cannot be used.", "a control character"},
        {"Aldrin", std::string(201, 'c'), "A code may be 200 characters long at most.", "a long code"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        Reply reply = getWith("game/register/" + row.name + "/" + row.code, "");
        ASSERT_EQ(reply.status, 200);
        rapidjson::Document answer;
        answer.Parse(reply.body.c_str());
        ASSERT_TRUE(answer.IsObject()) << reply.body;
        // A refusal must not hand out the account that holds the name: the id is 0 and no token
        // comes along.
        EXPECT_EQ(answer["player"]["id"].GetInt(), 0);
        EXPECT_FALSE(answer.HasMember("token"));
        ASSERT_TRUE(answer.HasMember("notice")) << reply.body;
        EXPECT_EQ(answer["notice"].GetString(), row.notice);
    }
    // The list is compared as raw text, so an added or renamed player would show.
    EXPECT_EQ(get("game/players").body, names);
}

// Taken actions carry no notice, also the harmless ones that the client
// sends as a matter of course and that change nothing: a letter marked
// read by its own sender (the client marks every letter it opens, in the
// outbox too), a letter or report read again, a copy deleted twice.
TEST_F(NoticesTest, TakenActionsCarryNoNotice) {
    Side writer = join("Writer");
    Side reader = join("Reader");
    // The sender's own answer lists the letter, so its id is taken from there. Sender and receiver
    // use the same id in the requests below, each with his own player id behind it.
    std::string letter = std::to_string(
        act(writer, "messages/create/" + writer.p + "/" + reader.p + "/Hi/x")["messages"][0]["id"].GetInt());
    // No fight takes place here, so the reader's report is written into the database directly,
    // with the server stopped meanwhile. Its body is an empty JSON object.
    stop();
    sql("INSERT INTO reports (player_id, title, body, created_at) VALUES (" + reader.p +
        ", 'Battle', '{}', 0)");
    start();
    std::string report = std::to_string(state(reader.player)["reports"][0]["id"].GetInt());

    // The sender's read marks nothing: the letter stays unread for its
    // receiver.
    Reply opened = send(writer.player, "messages/read/" + letter + "/" + writer.p);
    // Searched with its quotation marks, so that the bare word inside some text does not count as
    // the member.
    EXPECT_EQ(opened.body.find("\"notice\""), std::string::npos) << opened.body.substr(0, 200);
    EXPECT_EQ(state(reader.player)["messages"][0]["is_read"].GetInt(), 0);

    const struct {
        const Side& side;
        std::string path;
        const char* note;
    } rows[] = {
        {writer, "building/create/" + writer.v + "/1/2/102", "a building ordered"},
        {reader, "messages/read/" + letter + "/" + reader.p, "the receiver reads it"},
        {reader, "messages/read/" + letter + "/" + reader.p, "and reads it again"},
        {reader, "reports/read/" + report, "a report read"},
        {reader, "reports/read/" + report, "and read again"},
        {writer, "messages/delete/" + letter + "/" + writer.p, "the sender deletes his copy"},
        {writer, "messages/delete/" + letter + "/" + writer.p, "and deletes it again"},
        {writer, "forum/" + writer.p + "/0/0/Hello/x", "a new thread"},
    };
    // The rows build on one another: a second reading or a second deletion means something only
    // after the first, so their order has to stay.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        Reply reply = send(row.side.player, row.path);
        // Refusals are answered with 200 too, so the status alone does not show that the action
        // was taken; the missing notice does.
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body.find("\"notice\""), std::string::npos) << reply.body.substr(0, 200);
    }
    // The letter is still there and marked read after the sender deleted his copy twice, so a
    // deletion touches only the copy of the player who asks.
    EXPECT_EQ(state(reader.player)["messages"][0]["is_read"].GetInt(), 1);
}

}  // namespace
}  // namespace server_tests
