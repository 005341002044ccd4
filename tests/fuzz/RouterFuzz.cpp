// Feeds arbitrary requests to the game service of a real world, the way
// the HTTP server hands them on: a request target and the value of its
// Authorization header. An input is the target up to the first line feed,
// then the header value (none without a line feed). In the header, "$1",
// "$2" and "$3" stand for the tokens of the three players prepared below,
// so inputs reach the handlers of a player and not only the refusals.
//
// The world is small but busy: three players with a second village for the
// first, buildings at every level that matters, researched units, troops at
// home and abroad, an alliance with its forum, letters, battle reports and
// movements on the road. It also holds what an older world may: a village
// on the far corner of the int range, where founding once let one through,
// an outpost on the opposite corner, and an army of two billion. Its
// clock moves on with every input so that jobs finish and troops arrive.
// Every kResetEvery inputs it is thrown away and built again, so a long
// run neither slows down nor drifts far from it.
//
// The only answers that count as faults are statuses outside the protocol's
// set, and 500, which the service keeps for a world that cannot be read or
// changed: with a healthy file it means a request made SQL fail.
//
// Ids of the prepared world (see README.md):
//   players   1 the world's own, 2 alice, 3 bobby, 4 carol
//   villages  1-4 the world's, 5 alice, 6 bobby, 7 carol, 8 alice's second,
//             9 the world's at (INT_MIN, INT_MIN), 10 alice's at (INT_MAX, INT_MAX)
//   alliance  1, founded by alice, bobby a member; carol asked to join
//   carol's village 7 keeps 2,000,000,000 pikes (301), a billion at level 0 and at 1

#include <rapidjson/document.h>
#include <stdlib.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "server/Armies.h"
#include "server/Database.h"
#include "server/GameService.h"
#include "server/RequestPath.h"
#include "server/VillageFactory.h"
#include "server/World.h"

namespace {

const char* const kBuildings = R"([
  {"ident": "101", "name": "Hall", "description": "",
   "cost": {"wood": "100", "stone": "100", "iron": "100", "crop": "100", "time": "900", "popelation": "2"}},
  {"ident": "102", "name": "Store", "description": "",
   "cost": {"wood": "100", "stone": "100", "iron": "100", "crop": "100", "time": "900", "popelation": "1"},
   "requires": {"building": 101, "level": 1}},
  {"ident": "103", "name": "Granary", "description": "",
   "cost": {"wood": "100", "stone": "100", "iron": "100", "crop": "100", "time": "900", "popelation": "1"},
   "requires": {"building": 101, "level": 1}},
  {"ident": "104", "name": "Overview", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "105", "name": "Drill", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "106", "name": "Academy", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 105, "level": 1}},
  {"ident": "107", "name": "Smithy", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 106, "level": 1}},
  {"ident": "108", "name": "Stable", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "110", "name": "Market", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "116", "name": "Butts", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "117", "name": "Embassy", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "121", "name": "Wagons", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"},
   "requires": {"building": 110, "level": 1}},
  {"ident": "201", "name": "Wood", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "202", "name": "Stone", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "203", "name": "Iron", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "1"}},
  {"ident": "204", "name": "Crop", "description": "",
   "cost": {"wood": "10", "stone": "10", "iron": "10", "crop": "10", "time": "300", "popelation": "0"}}
])";

const char* const kUnits = R"([
  {"ident": 301, "name": "Pike", "wood": 10, "stone": 10, "iron": 10, "crop": 1, "time": 300, "population": 1,
   "attack": 40, "daTroop": 30, "daCavalry": 20, "daArcher": 10, "speed": 6, "booty": 50,
   "from": 105, "requires": 0, "level": 0},
  {"ident": 302, "name": "Guard", "wood": 10, "stone": 10, "iron": 10, "crop": 1, "time": 300, "population": 2,
   "attack": 10, "daTroop": 50, "daCavalry": 40, "daArcher": 30, "speed": 5, "booty": 20,
   "from": 105, "requires": 106, "level": 1},
  {"ident": 303, "name": "Rider", "wood": 20, "stone": 10, "iron": 20, "crop": 2, "time": 600, "population": 2,
   "attack": 60, "daTroop": 20, "daCavalry": 30, "daArcher": 20, "speed": 14, "booty": 80,
   "from": 108, "requires": 0, "level": 0},
  {"ident": 304, "name": "Bow", "wood": 10, "stone": 10, "iron": 10, "crop": 1, "time": 400, "population": 1,
   "attack": 30, "daTroop": 20, "daCavalry": 40, "daArcher": 30, "speed": 6, "booty": 30,
   "from": 116, "requires": 0, "level": 0},
  {"ident": 310, "name": "Scout", "wood": 10, "stone": 10, "iron": 10, "crop": 1, "time": 200, "population": 1,
   "attack": 0, "daTroop": 5, "daCavalry": 5, "daArcher": 5, "speed": 20, "booty": 0,
   "from": 108, "requires": 0, "level": 0},
  {"ident": 311, "name": "Settler", "wood": 10, "stone": 10, "iron": 10, "crop": 1, "time": 300, "population": 1,
   "attack": 0, "daTroop": 10, "daCavalry": 10, "daArcher": 10, "speed": 5, "booty": 0,
   "from": 105, "requires": 0, "level": 0}
])";

constexpr int kResetEvery = 500;
constexpr int64_t kStartTime = 1750000000;
// Long enough for a short job or march to finish within a few inputs.
constexpr int64_t kSecondsPerInput = 240;
constexpr int kPlayers = 3;
constexpr int kWorldVillages = 4;

struct Player {
    const char* name;
    const char* code;
    int id = 0;
    std::string token;
};

class Harness {
  public:
    Harness() {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/fuzz-router-XXXXXX";
        if (!mkdtemp(pattern.data())) fail("cannot make a temporary folder");
        folder_ = pattern;
        std::ofstream(folder_ / "buildings.json") << kBuildings;
        std::ofstream(folder_ / "units.json") << kUnits;
        reset();
    }

    ~Harness() {
        service_.reset();
        world_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void run(std::string_view input) {
        if (++inputs_ % kResetEvery == 0) reset();
        clock_ += kSecondsPerInput;
        size_t newline = input.find('\n');
        std::string_view target = input.substr(0, newline);
        std::string authorization =
            newline == std::string_view::npos ? std::string() : withTokens(input.substr(newline + 1));
        // The router reads only the segments its patterns declare as
        // numbers; here every segment is read as one, whatever it holds.
        if (auto path = server::RequestPath::parse(target)) {
            for (size_t index = 0; index < path->size(); ++index) (void)path->integer(index);
        }
        server::Answer answer = service_->handle(target, authorization);
        if (verbose_)
            std::fprintf(stderr, "%d %.*s: %.200s\n", answer.status, static_cast<int>(target.size()),
                         target.data(), answer.body.c_str());
        check(target, answer);
        if (target.find("register") != std::string_view::npos) keepNewToken(answer);
    }

  private:
    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "fuzz_router: %s\n", why.c_str());
        std::abort();
    }

    static void check(std::string_view target, const server::Answer& answer) {
        switch (answer.status) {
            case 200:
            case 400:
            case 401:
            case 404:
            case 405:
            case 414:
            case 431:
                return;
            default:
                fail("status " + std::to_string(answer.status) + " for " + std::string(target) + ": " +
                     answer.body);
        }
    }

    // "$1" to "$3" become the prepared players' tokens; anything else,
    // other "$"s included, stays as it was.
    std::string withTokens(std::string_view header) const {
        std::string out;
        for (size_t i = 0; i < header.size(); ++i) {
            int player = i + 1 < header.size() ? header[i + 1] - '1' : -1;
            if (header[i] == '$' && player >= 0 && player < kPlayers) {
                out += players_[player].token;
                ++i;
            } else {
                out += header[i];
            }
        }
        return out;
    }

    // A registration sent again hands its player a new token and revokes
    // the old one; keeping it lets later inputs still act for the player.
    void keepNewToken(const server::Answer& answer) {
        rapidjson::Document document;
        document.Parse(answer.body.c_str());
        if (document.HasParseError() || !document.IsObject() || !document.HasMember("token") ||
            !document["token"].IsString() || !document.HasMember("player") ||
            !document["player"].IsObject() || !document["player"].HasMember("id") ||
            !document["player"]["id"].IsInt())
            return;
        for (Player& player : players_) {
            if (player.id == document["player"]["id"].GetInt()) player.token = document["token"].GetString();
        }
    }

    server::Answer call(const std::string& target, int player) {
        std::string authorization = player < 0 ? std::string() : "Bearer " + players_[player].token;
        server::Answer answer = service_->handle(target, authorization);
        if (answer.status != 200) fail("preparing " + target + ": " + answer.body);
        return answer;
    }

    void reset() {
        service_.reset();
        world_.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(folder_ / ("world.db3" + std::string(suffix)));
        clock_ = kStartTime;
        server::WorldOptions options;
        options.file = (folder_ / "world.db3").string();
        options.assetsDir = folder_.string();
        options.seedVillages = kWorldVillages;
        options.clock = [this] { return clock_; };
        std::string error;
        world_ = server::World::open(options, error);
        if (!world_) fail("cannot open the world: " + error);
        service_ = std::make_unique<server::GameService>(*world_);
        prepare();
    }

    void prepare() {
        for (Player& player : players_) registerPlayer(player);
        if (!world_->write([this](server::WorldContext& context) { stock(context); }))
            fail("cannot stock the world");
        call("/messages/create/2/3/Hello/A%20first%20letter", 0);
        call("/messages/create/3/2/Re%3A%20Hello/An%20answer", 1);
        call("/messages/create/4/2/Hi/From%20carol", 2);
        call("/alliances/create/2/Knights/Of%20the%20hall", 0);
        call("/alliances/invite/1/3", 0);
        call("/alliances/accept/3/1", 1);
        call("/alliances/request/1/4", 2);
        call("/forum/2/1/0/Plans/For%20the%20spring", 0);
        call("/forum/3/1/1/Re/Agreed", 1);
        call("/forum/4/0/0/Market/Who%20sells%20iron", 2);
        // An attack that arrives during preparation leaves a battle report;
        // the troops sent afterwards are still on the road when fuzzing starts.
        call("/armies/send/5/1/2/301:20:2", 0);
        call("/armies/send/7/2/2/301:1000000000:0", 2);
        clock_ += 3 * 24 * 3600;
        call("/game/player/2", 0);
        call("/armies/send/5/2/1/301:10:2-303:5:0", 0);
        call("/armies/send/6/5/0/301:5:2", 1);
        call("/resources/send/5/8/100-100-100-100", 0);
        call("/building/create/5/0/5/201", 0);
        call("/training/create/301/5/5", 0);
        checkPrepared();
    }

    // A rule that starts refusing one of the steps above would leave the
    // fuzzer knocking at refusals only; better to stop and say so.
    void checkPrepared() {
        struct Expected {
            const char* count;
            int64_t atLeast;
        };
        const Expected expected[] = {
            {"SELECT COUNT(*) FROM messages", 3},
            {"SELECT COUNT(*) FROM alliances", 1},
            {"SELECT COUNT(*) FROM requests", 1},
            {"SELECT COUNT(*) FROM posts", 3},
            {"SELECT COUNT(*) FROM reports", 2},
            {"SELECT COUNT(*) FROM movements", 3},
            {"SELECT COUNT(*) FROM queue", 2},
            {"SELECT COUNT(*) FROM villages", 10},
            {"SELECT COUNT(*) FROM players WHERE alliance_id = 1", 2},
        };
        world_->read([&](server::WorldContext& context) {
            for (const Expected& row : expected) {
                server::Query query = context.db.query(row.count);
                int64_t found = query.step() ? query.int64(0) : -1;
                if (found < row.atLeast)
                    fail(std::string("the prepared world is short of rows: ") + row.count + " gives " +
                         std::to_string(found));
            }
        });
    }

    void registerPlayer(Player& player) {
        server::Answer answer = call(std::string("/game/register/") + player.name + "/" + player.code, -1);
        rapidjson::Document document;
        document.Parse(answer.body.c_str());
        if (document.HasParseError() || !document.HasMember("player")) fail("no player in " + answer.body);
        player.id = document["player"]["id"].GetInt();
        if (player.id == 0) fail("cannot register " + std::string(player.name));
        if (document.HasMember("token") && document["token"].IsString())
            player.token = document["token"].GetString();
    }

    // What a few weeks of play would have built: every player's village
    // gets the buildings that open the actions, researched units and
    // troops (the bowmen, 304, are left to research), alice a second
    // village, and everyone gold and full stores.
    void stock(server::WorldContext& context) {
        server::Database& db = context.db;
        struct Building {
            int type;
            int position;
            int level;
        };
        const Building centre[] = {{102, 2, 20}, {103, 3, 20}, {104, 4, 3}, {105, 5, 5},
                                   {106, 6, 5},  {107, 7, 5},  {108, 8, 3}, {110, 9, 5},
                                   {116, 11, 2}, {117, 12, 3}, {121, 13, 2}};
        for (int village = kWorldVillages + 1; village <= kWorldVillages + kPlayers; ++village) {
            for (const Building& building : centre) {
                db.query(
                      "INSERT INTO buildings (village_id, type, side, position, level) VALUES (?, ?, 1, ?, ?)")
                    .bind(1, village)
                    .bind(2, building.type)
                    .bind(3, building.position)
                    .bind(4, building.level)
                    .run();
            }
            db.query("UPDATE buildings SET level = 8 WHERE village_id = ? AND side = 0")
                .bind(1, village)
                .run();
            for (int unit : {301, 302, 303, 310, 311}) {
                db.query(
                      "INSERT INTO researches (village_id, unit_id, level, ready, end) VALUES (?, ?, ?, 1, 0)")
                    .bind(1, village)
                    .bind(2, unit)
                    .bind(3, unit == 311 ? 1 : 2)
                    .run();
            }
            int player = village - kWorldVillages + 1;
            server::Armies armies(context);
            armies.add(player, village, village, {301, 200, 2});
            armies.add(player, village, village, {302, 50, 1});
            armies.add(player, village, village, {303, 40, 0});
            armies.add(player, village, village, {311, 3, 1});
        }
        server::VillageFactory factory(context);
        factory.create(2, kWorldVillages + 1, "alice's second", 9, 9, {500, 500, 500, 500});
        factory.create(1, 0, "Far hamlet", INT_MIN, INT_MIN, {500, 500, 500, 500});
        int outpost =
            factory.create(2, kWorldVillages + 1, "alice's outpost", INT_MAX, INT_MAX, {500, 500, 500, 500});
        server::Armies armies(context);
        armies.add(2, outpost, outpost, {301, 50, 0});
        armies.add(4, kWorldVillages + 3, kWorldVillages + 3, {301, 1000000000, 0});
        armies.add(4, kWorldVillages + 3, kWorldVillages + 3, {301, 1000000000, 1});
        db.exec("UPDATE players SET golds = 500 WHERE id > 1");
        db.exec("UPDATE villages SET wood = 20000, stone = 20000, iron = 20000, crop = 20000");
    }

    // ARDENMARK_FUZZ_VERBOSE=1 shows each input's answer, to see how far
    // a seed gets.
    bool verbose_ = std::getenv("ARDENMARK_FUZZ_VERBOSE") != nullptr;
    std::filesystem::path folder_;
    int64_t clock_ = kStartTime;
    int inputs_ = 0;
    Player players_[kPlayers] = {
        {"alice", "code1", 0, {}}, {"bobby", "code2", 0, {}}, {"carol", "code3", 0, {}}};
    std::unique_ptr<server::World> world_;
    std::unique_ptr<server::GameService> service_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    harness.run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
