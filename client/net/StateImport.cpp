#include "net/StateImport.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "net/GameEvents.h"
#include "rules/WorldSpeed.h"
#include "store/AllianceModel.h"
#include "store/ArmyModel.h"
#include "store/BuildingModel.h"
#include "store/Database.h"
#include "store/ForumModel.h"
#include "store/MapModel.h"
#include "store/MessageModel.h"
#include "store/MovementModel.h"
#include "store/PlayerModel.h"
#include "store/QueueModel.h"
#include "store/ReportModel.h"
#include "store/RequestModel.h"
#include "store/ResearchModel.h"
#include "store/VillageModel.h"
#include "store/WinnerModel.h"
#include "util/GameUtilities.h"
#include "util/Json.h"
#include "util/Session.h"

namespace {

StateImport::AccountHandler& accountHandler() {
    static StateImport::AccountHandler handler;
    return handler;
}

// What a model is handed for a member the document lacks: each model knows
// whether a missing member empties its table or keeps it.
const rapidjson::Value& memberOrNull(const rapidjson::Value& document, const char* key) {
    static const rapidjson::Value kNull;
    const rapidjson::Value* value = json::member(document, key);
    return value ? *value : kNull;
}

bool has(const rapidjson::Value& document, const char* key) { return json::member(document, key) != nullptr; }

void raise(const char* event) { engine::Director::instance().eventDispatcher().dispatchCustomEvent(event); }

}  // namespace

void StateImport::setAccountHandler(AccountHandler handler) { accountHandler() = std::move(handler); }

bool StateImport::import(const rapidjson::Value& document, Announce announce) {
    auto announceIt = [announce](const char* event) {
        if (announce == Announce::Yes) raise(event);
    };
    importClockOffset(document);
    // The forum's lists live only as long as the screen that asked for them:
    // one that nobody announces would be shown later under another forum.
    if (announce == Announce::No && (has(document, "threads") || has(document, "posts"))) return true;
    if (importForum(document)) {
        announceIt(events::kForumLoaded);
        return true;
    }

    // The villages list is what makes an answer the player's state. One that
    // is there but not a list (an error object, a text) is no state at all:
    // read as one without it, like a null one, so that a broken answer
    // cannot empty every table of the player and leave no village to show.
    bool playerState = json::array(document, "villages") != nullptr;
    bool world = has(document, "map");
    if (playerState || world) {
        Database* db = Database::getInstance();
        bool transaction = db->beginTransaction();
        if (playerState) importPlayerTables(document, world ? Lists::FromWorld : Lists::FromPlayerState);
        if (world) importWorldTables(document);
        if (transaction && !db->commitTransaction()) {
            engine::log(engine::LogLevel::Error, "import", "the store refused the answer: " + db->errorMsg());
            announceIt(events::kUpdateFailed);
            return false;
        }
        importWorldSpeed(document);
        if (playerState) importAccount(document);
        // The stocks just stored were true at the document's time; without
        // one (-1) they show as stored, not counted on from an older base.
        if (playerState)
            Session::setStocksTime(GameUtilities::DateTimeFromText(json::getString(document, "time")));
    }
    announceIt(events::kDataUpdated);
    return true;
}

// The offset is taken afresh from every answer that carries the server's
// time, so that countdowns follow the server's clock, not the device's; an
// answer without it leaves the last offset in place.
void StateImport::importClockOffset(const rapidjson::Value& document) {
    int64_t serverTime = GameUtilities::DateTimeFromText(json::getString(document, "time"));
    if (serverTime != -1) Session::setTimeDiff(serverTime - engine::Clock::now());
}

// Every world and player state of our server names its world's speed; one
// without it comes from a server that knows none, whose world runs at 1.
// A member that is not a number counts as missing.
void StateImport::importWorldSpeed(const rapidjson::Value& document) {
    Session::setWorldSpeed(json::getDouble(document, rules::kSpeedMember, 1));
}

bool StateImport::importForum(const rapidjson::Value& document) {
    if (has(document, "threads")) {
        ForumModel::getInstance()->setThreads(memberOrNull(document, "threads"));
    } else if (has(document, "posts")) {
        ForumModel::getInstance()->setPosts(memberOrNull(document, "posts"));
    } else {
        return false;
    }
    return true;
}

// Every table of the player's state is refilled, its member present or not:
// the server always sends the whole state.
void StateImport::importPlayerTables(const rapidjson::Value& document, Lists lists) {
    BuildingModel::insertBuildings();
    VillageModel::insertVillages(memberOrNull(document, "villages"));
    BuildingModel::inserBuildings(memberOrNull(document, "buildings"));
    QueueModel::insertQueue(memberOrNull(document, "queue"));
    ResearchModel::insertResearches(memberOrNull(document, "researches"));
    ArmyModel::insertArmies(memberOrNull(document, "armies"));
    MovementModel::insertMovements(memberOrNull(document, "movements"));
    MessageModel::insertMessages(memberOrNull(document, "messages"));
    ReportModel::insertReports(memberOrNull(document, "reports"));
    RequestModel::insertRequests(memberOrNull(document, "requests"));
    if (lists == Lists::FromPlayerState) {
        PlayerModel::insertPlayers(memberOrNull(document, "players"));
        AllianceModel::insertAlliances(memberOrNull(document, "alliances"));
    }
    WinnerModel::insertWinners(memberOrNull(document, "winners"));
}

// The world's lists of players and alliances are the same members a player
// state carries, so a document with both writes them once, here.
void StateImport::importWorldTables(const rapidjson::Value& document) {
    MapModel::insertMapItems(memberOrNull(document, "map"));
    PlayerModel::insertPlayers(memberOrNull(document, "players"));
    AllianceModel::insertAlliances(memberOrNull(document, "alliances"));
}

// The account values are handed on only once the store holds the state they
// belong to. A missing date counts as an empty text, -1.
void StateImport::importAccount(const rapidjson::Value& document) {
    if (!accountHandler()) return;
    const rapidjson::Value& player = memberOrNull(document, "player");
    auto date = [&player](const char* key) {
        return GameUtilities::DateTimeFromText(json::getString(player, key));
    };
    Account account;
    account.golds = json::getInt(player, "golds");
    account.plus = date("plus");
    account.shield = date("shield");
    account.training = date("training");
    account.woodProd = date("wood");
    account.stoneProd = date("stone");
    account.ironProd = date("iron");
    account.cropProd = date("crop");
    accountHandler()(account);
}
