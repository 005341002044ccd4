// The protocol over loopback: the start-up requests, the shape of the
// documents, malformed requests, refused actions, TLS and persistence.

#include <algorithm>
#include <regex>
#include <set>

#include "ServerFixture.h"
#include "server/WorldSchema.h"
#include "support/LoopbackServer.h"

namespace server_tests {
namespace {

class ProtocolTest : public ServerFixture {};

bool isTimeText(const rapidjson::Value& value) {
    static const std::regex form("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}");
    return value.IsString() && std::regex_match(value.GetString(), form);
}

std::vector<std::string> names(const rapidjson::Document& list) {
    std::vector<std::string> out;
    for (const auto& entry : list.GetArray()) out.push_back(entry["name"].GetString());
    return out;
}

TEST_F(ProtocolTest, RegistrationTakesDecodedNamesOfFourToTwentyFiveBytes) {
    struct Case {
        const char* encoded;
        bool accepted;
        const char* code = "";
    };
    const Case cases[] = {
        {"Ann%20Lee", true},
        {"a%2Fb%20c", true},                    // "/" inside the name stays in it
        {"J%C3%B6rg", true},                    // five bytes of UTF-8
        {"abc", false},                         // three bytes
        {"abcdefghijklmnopqrstuvwxy", true},    // 25 bytes
        {"abcdefghijklmnopqrstuvwxyz", false},  // 26 bytes
        {"Ann%20Lee", false, "other"},          // taken, under another code
        {"ann%20lee", false},                   // the same name in another case
        {"bad%FFname", false},                  // not UTF-8
        {"tab%09name", false},                  // control character
    };
    for (const Case& c : cases) {
        rapidjson::Document answer = json(std::string("game/register/") + c.encoded + "/" + c.code);
        ASSERT_TRUE(answer.HasMember("player")) << c.encoded;
        EXPECT_TRUE(isTimeText(answer["time"]));
        EXPECT_EQ(answer["player"]["id"].GetInt() > 1, c.accepted) << c.encoded;
    }
    std::vector<std::string> list = names(json("game/players"));
    EXPECT_EQ(list.front(), "Wildfolk");
    EXPECT_NE(std::find(list.begin(), list.end(), "a/b c"), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), "J\xC3\xB6rg"), list.end());
    EXPECT_EQ(std::count(list.begin(), list.end(), "Ann Lee"), 1);
}

// A registration sent again after its answer was lost must find the same
// player, or the account is orphaned and its name taken for good.
TEST_F(ProtocolTest, RegistrationSentAgainAnswersTheSamePlayer) {
    auto idOf = [this](const std::string& path) {
        rapidjson::Document answer = json(path);
        return answer.HasMember("player") ? answer["player"]["id"].GetInt() : -1;
    };
    int player = idOf("game/register/Lost%20Answer/secret");
    ASSERT_GT(player, 1);
    const std::string world = get("game/world").body;
    const std::string players = get("game/players").body;
    const std::string before = get("game/player/" + std::to_string(player)).body;

    EXPECT_EQ(idOf("game/register/Lost%20Answer/secret"), player);
    EXPECT_EQ(idOf("game/register/Lost%20Answer/other"), 0);
    EXPECT_EQ(idOf("game/register/Lost%20Answer/"), 0);
    EXPECT_EQ(idOf("game/register/Wildfolk/"), 0);  // the world's own player has an empty code

    EXPECT_EQ(get("game/world").body, world);
    EXPECT_EQ(get("game/players").body, players);
    rapidjson::Document after = state(player);
    EXPECT_EQ(after["villages"].Size(), 1u);
    EXPECT_EQ(get("game/player/" + std::to_string(player)).body, before);
}

// Coordinates off the map at the ends of the int range, where a bounds
// check written with std::abs breaks, and just past the map's radius.
TEST_F(ProtocolTest, FoundingOffTheMapIsRefusedAtEveryRange) {
    int player = registerPlayer("Founder");
    std::string v = std::to_string(villageOf(player));
    json("building/create/" + v + "/1/2/105");
    advance(1000);
    json("building/create/" + v + "/1/3/106");
    advance(1000);
    json("village/research/" + v + "/311");
    advance(1000);
    json("training/create/311/3/" + v);
    advance(1000);
    for (const char* resource : {"wood", "stone", "iron", "crop"})
        json("resources/buy/" + v + "/" + resource + "/250");
    const std::string past = std::to_string(server::WorldSchema::kDefaultMapRadius + 1);
    const std::string edge = std::to_string(server::WorldSchema::kDefaultMapRadius);
    rapidjson::Document expected;
    expected.Parse(get("game/player/" + std::to_string(player)).body.c_str());
    const std::string world = get("game/world").body;

    struct Case {
        std::string x;
        std::string y;
        const char* note;
    };
    const Case refused[] = {
        {"-2147483648", "0", "std::abs(INT_MIN) is negative"},
        {"0", "-2147483648", "the same on y"},
        {"2147483647", "0", "INT_MAX"},
        {"0", "2147483647", "INT_MAX on y"},
        {"-2147483648", "-2147483648", "both at INT_MIN"},
        {past, "0", "one past the radius"},
        {"0", "-" + past, "one past the radius below"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.note);
        rapidjson::Document answer = json("village/create/" + v + "/" + c.x + "/" + c.y);
        ASSERT_TRUE(answer.HasMember("map"));
        answer.RemoveMember("map");
        EXPECT_TRUE(answer.RemoveMember("notice"));
        EXPECT_TRUE(answer == expected);
        EXPECT_EQ(get("game/world").body, world);
    }
    // The map's edge itself is on the map.
    rapidjson::Document founded = json("village/create/" + v + "/-" + edge + "/" + edge);
    ASSERT_EQ(founded["villages"].Size(), 2u);
    EXPECT_EQ(founded["villages"][1]["x"].GetInt(), -server::WorldSchema::kDefaultMapRadius);
    EXPECT_EQ(founded["villages"][1]["y"].GetInt(), server::WorldSchema::kDefaultMapRadius);
}

TEST_F(ProtocolTest, StateDocumentCarriesEveryMember) {
    int player = registerPlayer("Ann%20Lee");
    ASSERT_GT(player, 1);
    rapidjson::Document doc = state(player);
    for (const char* member : {"villages", "buildings", "queue", "researches", "armies", "movements",
                               "messages", "reports", "requests", "players", "alliances", "winners"}) {
        EXPECT_TRUE(doc.HasMember(member) && doc[member].IsArray()) << member;
    }
    EXPECT_FALSE(doc.HasMember("map"));
    EXPECT_TRUE(isTimeText(doc["time"]));
    const rapidjson::Value& account = doc["player"];
    EXPECT_EQ(account["golds"].GetInt(), 50);
    for (const char* boost : {"plus", "shield", "training", "wood", "stone", "iron", "crop"}) {
        EXPECT_TRUE(isTimeText(account[boost])) << boost;
    }
    const rapidjson::Value& village = doc["villages"][0];
    for (const char* member :
         {"id", "x", "y", "parent_id", "wood", "stone", "iron", "crop", "stores", "granaries"}) {
        EXPECT_TRUE(village[member].IsInt()) << member;
    }
    EXPECT_STREQ(village["name"].GetString(), "Ann Lee's village");
    EXPECT_EQ(village["wood"].GetInt(), 750);
    // The first player lands on the centre of the map.
    EXPECT_EQ(village["x"].GetInt(), 0);
    EXPECT_EQ(village["y"].GetInt(), 0);
    EXPECT_EQ(doc["buildings"].Size(), 5u);
    const rapidjson::Value* me = findIn(doc["players"], "id", player);
    ASSERT_NE(me, nullptr);
    for (const char* member : {"alliance_id", "population", "attacking", "defending", "robbing"}) {
        EXPECT_TRUE((*me)[member].IsInt()) << member;
    }
    EXPECT_EQ((*me)["population"].GetInt(), 5);
}

TEST_F(ProtocolTest, WorldDocumentHoldsMapPlayersAndAlliances) {
    int first = registerPlayer("First");
    int second = registerPlayer("Second");
    rapidjson::Document world = json("game/world");
    EXPECT_TRUE(isTimeText(world["time"]));
    ASSERT_EQ(world["map"].Size(), 2u);
    const rapidjson::Value& square = world["map"][1];
    EXPECT_EQ(square["player_id"].GetInt(), second);
    EXPECT_EQ(std::abs(square["x"].GetInt()) + std::abs(square["y"].GetInt()) <= 2,
              true);  // next to the centre
    EXPECT_TRUE(square["population"].IsInt());
    EXPECT_NE(findIn(world["players"], "id", first), nullptr);
    EXPECT_TRUE(world["alliances"].IsArray());
}

TEST_F(ProtocolTest, MalformedRequestsGetPlainTextErrors) {
    int player = registerPlayer("Player");
    std::string p = std::to_string(player);
    struct Case {
        std::string path;
        int status;
    };
    const Case cases[] = {
        {"game/player/abc", 400},
        {"game/player/1.5", 400},
        {"game/player/+5", 400},
        {"game/player/", 400},
        {"game/player/99999999999", 400},
        {"game/player/2147483648", 400},
        {"game/player/" + p + "/", 404},
        {"game/player/999", 401},  // not the caller's own
        {"game", 404},
        {"nothing/at/all", 404},
        {"", 404},
        {"game/register/a%zzb/x", 400},
        {"game/register/abcd%2", 400},
        {"game/players?debug=1", 400},
        {"armies/send/1/2/0/301:2", 400},
        {"armies/send/1/2/0/301:0:0", 400},
        {"armies/send/1/2/0/301:1:0-", 400},
        {"armies/return/1/2/3/x/" + p, 400},
        {"resources/send/1/2/1-2-3", 400},
        {"resources/send/1/2/a-b-c-d", 400},
        {"resources/send/1/2/5--3-0-0", 400},
        {"messages/create/" + p + "/x/Hi/There", 400},
        {std::string(5000, 'a'), 414},
    };
    for (const Case& c : cases) {
        Reply reply = get(c.path);
        EXPECT_EQ(reply.status, c.status) << c.path.substr(0, 60);
        EXPECT_FALSE(reply.body.empty()) << c.path.substr(0, 60);
        EXPECT_EQ(reply.body.find('{'), std::string::npos) << c.path.substr(0, 60);
    }
    auto posted = client_->Post("/game/players", "", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
    httplib::Headers many;
    for (int index = 0; index < 100; ++index) many.emplace("X-Filler-" + std::to_string(index), "x");
    auto crowded = client_->Get("/game/players", many);
    ASSERT_TRUE(crowded);
    EXPECT_EQ(crowded->status, 431);
    // The server still serves after all of them.
    EXPECT_EQ(get("game/player/" + p).status, 200);
}

// A refused action changes nothing and is answered with the same document
// the player's state request gives, plus the notice; with the clock
// standing still the two are identical to the byte but for it.
TEST_F(ProtocolTest, RefusedActionsAnswerTheUnchangedState) {
    int player = registerPlayer("Player");
    int other = registerPlayer("Other");
    speakAs(player);
    int village = villageOf(player);
    int target = villageOf(other);
    std::string p = std::to_string(player);
    std::string v = std::to_string(village);
    std::string t = std::to_string(target);
    const std::string baseline = get("game/player/" + p).body;
    const std::string refused[] = {
        "building/create/" + v + "/1/2/999",   // no such type
        "building/create/" + v + "/1/1/102",   // slot taken
        "building/create/" + v + "/1/2/106",   // requirement not met
        "building/create/" + v + "/0/5/101",   // centre building on a field
        "building/create/" + v + "/1/21/102",  // no such slot
        "building/create/" + v + "/1/2/101",   // one hall per village
        "village/speedup/" + v,                // nothing under construction
        "village/research/" + v + "/301",      // no academy
        "village/improve/" + v + "/301",       // not researched
        "training/create/301/1/" + v,          // not researched
        "training/create/301/0/" + v,          // nothing to train
        "resources/buy/" + v + "/wood/100",    // no such package
        "resources/buy/" + v + "/gold/250",    // no such resource
        "resources/buy/" + v + "/wood/1500",   // no room for it
        "resources/exchange/" + v + "/wood/wood/100",
        "resources/exchange/" + v + "/wood/stone/1000",  // not enough stone
        "resources/send/" + v + "/" + t + "/100-0-0-0",  // not the player's village
        "resources/send/" + v + "/" + v + "/100-0-0-0",
        "armies/send/" + v + "/" + t + "/2/301:1:0",  // no troops
        "armies/send/" + v + "/" + t + "/7/301:1:0",  // no such kind
        "armies/return/" + t + "/" + v + "/" + p + "/301:1:0/" + p,
        "products/item/gold/" + p,
        "player/claim/" + p + "/attack/50",
        "messages/create/" + p + "/999/Hi/There",
        "messages/alliance/" + p + "/Hi/There",
        "alliances/create/" + p + "//none",
        "alliances/accept/" + p + "/999",
        "alliances/request/999/" + p,
        "alliances/leave/" + p,
    };
    for (const std::string& path : refused) {
        Reply reply = get(path);
        EXPECT_EQ(reply.status, 200) << path;
        EXPECT_EQ(withoutNotice(reply.body), baseline) << path;
    }
    // Founding and renaming also carry the map, refused or not.
    const std::string refusedOnTheMap[] = {
        "village/create/" + v + "/5/5",     // no settlers
        "village/create/" + v + "/5000/5",  // outside the map
        "village/rename/" + v + "/",        // empty name
        "village/rename/" + v + "/" + std::string(51, 'n'),
    };
    rapidjson::Document expected;
    expected.Parse(baseline.c_str());
    for (const std::string& path : refusedOnTheMap) {
        rapidjson::Document answer = json(path);
        EXPECT_TRUE(answer.HasMember("map")) << path;
        answer.RemoveMember("map");
        EXPECT_TRUE(answer.RemoveMember("notice")) << path;
        EXPECT_TRUE(answer == expected) << path;
    }
    // Paths that name only an object nobody owns carry only the time.
    const std::string unowned[] = {"building/upgrade/999", "village/speedup/999", "reports/read/999",
                                   "reports/delete/999",   "messages/delete/999", "alliances/kick/" + p};
    for (const std::string& path : unowned) {
        rapidjson::Document answer = json(path);
        EXPECT_TRUE(answer.HasMember("time")) << path;
        EXPECT_FALSE(answer.HasMember("villages")) << path;
    }
    EXPECT_EQ(get("game/player/" + p).body, baseline);
}

TEST_F(ProtocolTest, ActionsThatChangeTheMapCarryIt) {
    int player = registerPlayer("Player");
    int village = villageOf(player);
    rapidjson::Document renamed = json("village/rename/" + std::to_string(village) + "/New%20Town%2F2");
    ASSERT_TRUE(renamed.HasMember("map"));
    EXPECT_STREQ(renamed["villages"][0]["name"].GetString(), "New Town/2");
    const rapidjson::Value* square = findIn(renamed["map"], "id", village);
    ASSERT_NE(square, nullptr);
    EXPECT_STREQ((*square)["name"].GetString(), "New Town/2");
}

// Segments arrive exactly as sent: "//" and a trailing "/" give empty
// segments, and "." and ".." are texts like any other, since a name may be
// just that. Sent raw, so no client library rewrites them first.
TEST_F(ProtocolTest, EmptyAndDotSegmentsArriveAsSent) {
    int player = registerPlayer("Player");
    std::string p = std::to_string(player);
    std::string v = std::to_string(villageOf(player));
    struct Route {
        std::string path;
        int status;
    };
    const Route routes[] = {
        {"game/players", 200},
        {"game/players/", 404},      // a trailing empty segment is kept
        {"game//players", 404},      // and so is one in the middle
        {"/game/players", 404},      // and a leading one
        {"game/./players", 404},     // "." is not dropped
        {"game/x/../players", 404},  // ".." does not climb
        {"game/player/" + p + "/..", 404},
        {"game/player/.", 400},  // "." is no number
        {"game/player//" + p, 404},
    };
    for (const Route& route : routes) EXPECT_EQ(rawGet(route.path).status, route.status) << route.path;

    // An empty name or subject is refused like any other refused action.
    const std::string baseline = rawGet("game/player/" + p).body;
    EXPECT_EQ(withoutNotice(rawGet("messages/create/" + p + "/" + p + "//text").body), baseline);
    Reply unnamed = rawGet("village/rename/" + v + "/");
    EXPECT_EQ(unnamed.status, 200);
    rapidjson::Document answer;
    answer.Parse(unnamed.body.c_str());
    ASSERT_TRUE(answer.IsObject()) << unnamed.body;
    answer.RemoveMember("map");
    EXPECT_TRUE(answer.RemoveMember("notice"));
    rapidjson::Document expected;
    expected.Parse(baseline.c_str());
    EXPECT_TRUE(answer == expected);

    // Each rename changes the name, so a refused one would show.
    const struct {
        const char* sent;
        const char* stored;
    } names[] = {{"..", ".."},
                 {".", "."},
                 {"%2E%2E", ".."},
                 {"A%2FB%20%26%20%25%3C%22", "A/B & %<\""},
                 // 25 letters of three bytes each: a name counts characters.
                 {"%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC"
                  "%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC"
                  "%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC",
                  "€€€€€€€€€€€€€€€"
                  "€€€€€€€€€€"}};
    for (const auto& name : names) {
        EXPECT_EQ(rawGet("village/rename/" + v + "/" + name.sent).status, 200) << name.sent;
        EXPECT_STREQ(state(player)["villages"][0]["name"].GetString(), name.stored) << name.sent;
    }
    EXPECT_EQ(rawGet("messages/create/" + p + "/" + p + "/./..").status, 200);
    rapidjson::Document mail = state(player);
    ASSERT_EQ(mail["messages"].Size(), 1u);
    EXPECT_STREQ(mail["messages"][0]["title"].GetString(), ".");
    EXPECT_STREQ(mail["messages"][0]["text"].GetString(), "..");
}

TEST_F(ProtocolTest, TheWorldSurvivesARestart) {
    int player = registerPlayer("Keeper");
    int village = villageOf(player);
    json("building/create/" + std::to_string(village) + "/1/2/102");
    json("messages/create/" + std::to_string(player) + "/" + std::to_string(player) + "/Note/to%20self");
    const std::string before = get("game/player/" + std::to_string(player)).body;
    stop();
    start();
    EXPECT_EQ(get("game/player/" + std::to_string(player)).body, before);
    EXPECT_EQ(registerPlayer("Keeper"), player);
    EXPECT_GT(registerPlayer("Newcomer"), player);
}

TEST_F(ProtocolTest, SeededVillagesBelongToTheWorldsOwnPlayer) {
    stop();
    server::ServerConfig seeded = config();
    seeded.seedVillages = 40;
    start(seeded);
    rapidjson::Document world = json("game/world");
    ASSERT_EQ(world["map"].Size(), 40u);
    std::set<std::pair<int, int>> squares;
    for (const auto& square : world["map"].GetArray()) {
        EXPECT_EQ(square["player_id"].GetInt(), 1);
        squares.emplace(square["x"].GetInt(), square["y"].GetInt());
    }
    EXPECT_EQ(squares.size(), 40u);
    // Seeding again to the same number adds nothing.
    stop();
    start(seeded);
    EXPECT_EQ(json("game/world")["map"].Size(), 40u);
}

TEST_F(ProtocolTest, ServesOverTls) {
    std::optional<testing_support::TlsFiles> tls = testing_support::makeSelfSignedCertificate(folder_.path());
    ASSERT_TRUE(tls);
    stop();
    server::ServerConfig secure = config();
    secure.tlsCert = tls->certFile;
    secure.tlsKey = tls->keyFile;
    start(secure);
    EXPECT_EQ(server_->baseUrl().rfind("https://127.0.0.1:", 0), 0u);
    httplib::SSLClient client("127.0.0.1", server_->port());
    client.set_ca_cert_path(tls->certFile.c_str());
    client.enable_server_certificate_verification(true);
    auto result = client.Get("/game/players");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"([{"name":"Wildfolk"}])");
}

}  // namespace
}  // namespace server_tests
