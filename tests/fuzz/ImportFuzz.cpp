// Feeds arbitrary JSON documents to the import of the server's answers into
// the real store, as the transport hands on an answer that parsed as an
// object: player states, world maps, forum lists and anything between.
// After each import every table is read back through the models, the way
// the screens read it, so that a row the import let in but a screen cannot
// read is found here too.
//
// Faults besides what the sanitizers see: an import that raises no event or
// more than one, a forum answer that does not end in "Fourm Loaded", and a
// transaction left open (every later import would then be part of it). The
// store lives from one input to the next, as on a device, and starts empty
// again every kFreshStoreEvery inputs.

#include <rapidjson/document.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/ClientHarness.h"
#include "net/GameEvents.h"
#include "net/StateImport.h"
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
#include "util/Json.h"
#include "util/Session.h"

namespace {

constexpr int kFreshStoreEvery = 200;
// The villages read back in detail; a document may list thousands.
constexpr size_t kVillagesReadBack = 16;

// Everything a village's screens ask of the store.
void readVillage(int village) {
    int64_t now = Session::serverNow();
    (void)BuildingModel::getVillageBuildings(village);
    for (int inner : {0, 1}) (void)BuildingModel::getBuildingsIn(village, inner);
    for (int type = 0; type <= 3; ++type) (void)QueueModel::getQueueIn(village, type, now);
    (void)ResearchModel::getResearchesIn(village);
    (void)ArmyModel::getArmiesIn(village);
    (void)ArmyModel::getOutsideArmyForVillage(village);
    (void)ArmyModel::getHelpingArmiesinVillage(village);
    (void)MovementModel::getGoingMovements(village, now);
    (void)MovementModel::getCommingMovements(village, now);
}

void readBack() {
    size_t read = 0;
    for (const Village& village : VillageModel::getVillages()) {
        if (read++ == kVillagesReadBack) break;
        (void)VillageModel::getVillage(village.ident);
        readVillage(village.ident);
    }
    (void)MessageModel::getInboxMessages();
    (void)MessageModel::getOutboxMessages();
    for (const Report& report : ReportModel::getReports()) (void)ReportModel::getReport(report.ident);
    (void)RequestModel::getRequests();
    (void)RequestModel::getInvitations();
    for (const Player& player : PlayerModel::getPlayers()) (void)PlayerModel::getPlayer(player.ident);
    for (const Alliance& alliance : AllianceModel::getAlliances())
        (void)PlayerModel::getPlayersInAlliance(alliance.ident);
    (void)WinnerModel::getWinners();
    (void)MapModel::getVillagesIn(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    (void)ForumModel::getInstance()->getThreads();
    (void)ForumModel::getInstance()->getPosts();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::ClientHarness harness("import");
    static int inputs = 0;
    if (++inputs % kFreshStoreEvery == 0) harness.emptyStore();

    std::string_view input(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    // The transport imports only objects; anything else never gets here.
    if (!json::parse(std::string(input), document) || !document.IsObject()) return 0;

    harness.clearJournal();
    StateImport::import(document);

    const auto& raised = harness.raised();
    if (raised.size() != 1)
        harness.fail(std::to_string(raised.size()) + " events raised by one import", input);
    bool forum = json::member(document, "threads") || json::member(document, "posts");
    if (forum != (raised.front() == std::string(events::kForumLoaded)))
        harness.fail(std::string("a forum answer of ") + (forum ? "yes" : "no") + " raised " + raised.front(),
                     input);
    if (Database::getInstance()->inTransaction()) harness.fail("the import left a transaction open", input);
    readBack();
    return 0;
}
