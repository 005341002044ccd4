/*
 * Copies the store's rows into a snapshot and turns the differences between two snapshots into
 * titled messages. The snapshot side gathers jobs, researches and movements village by village,
 * then the letters and invitations. The comparing side walks each kind of row in turn, decides
 * whether a change is worth telling and leaves the wording of most items to the helpers at the
 * top. Those helpers look names and levels up in the store when they run, not in the snapshots, so
 * the comparison belongs right after the later snapshot, while the store still holds that state.
 */
#include "app/WorldNews.h"

#include <algorithm>

#include "store/AllianceModel.h"
#include "store/BuildingModel.h"
#include "store/MapModel.h"
#include "store/MessageModel.h"
#include "store/MovementModel.h"
#include "store/PlayerModel.h"
#include "store/QueueModel.h"
#include "store/RequestModel.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"
#include "store/VillageModel.h"
#include "util/GameUtilities.h"

namespace {

// Every row, whatever its end: the snapshot must see the jobs that have
// just ended too (and an end is a time after the epoch).
constexpr int64_t kAllTimes = 0;

// The movement kinds, as the server numbers them.
constexpr int kRaid = 1;
constexpr int kAttack = 2;
constexpr int kReturn = 4;
// The queue's kinds: construction of the fields and of the centre, training.
constexpr int kTraining = 2;

// Compares whole rows with the row type's own equality, so that operator decides when two
// snapshots show the same job or movement.
template <class Row>
bool holds(const std::vector<Row>& rows, const Row& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

bool isOwn(const std::vector<int>& villages, int village) {
    return std::find(villages.begin(), villages.end(), village) != villages.end();
}

std::string villageName(int village) { return VillageModel::getVillage(village).name; }

std::string unitName(int unit) { return UnitModel::Instance()->getUnitById(unit).name; }

// Words a finished job. Training always points to side 1, because its type, 2, is no side of a
// village; for a construction the type, 0 or 1, is itself the side.
WorldNews jobNews(const Queue& job) {
    WorldNews news;
    news.village = job.village;
    if (job.type == kTraining) {
        news.kind = WorldNews::Kind::TrainingFinished;
        news.side = 1;
        news.title = "Training finished";
        news.body =
            int2str(job.count) + " " + unitName(job.item) + " ready in " + villageName(job.village) + ".";
        return news;
    }
    news.kind = WorldNews::Kind::ConstructionFinished;
    news.side = job.type;
    news.title = "Construction finished";
    std::string building = BuildingModel::getBuilding(job.item).name;
    // The level is the one the store holds now, at the job's place in the village: a level of 3
    // gives "reached level 3 in", while 0 gives "is built in".
    Build built = BuildingModel::getBuildingAt(job.village, job.type, job.position);
    news.body = built.level > 0 ? building + " reached level " + int2str(built.level) + " in "
                                : building + " is built in ";
    news.body += villageName(job.village) + ".";
    return news;
}

// A research ends with the unit researched, an improvement with its level
// one higher; a job that ended otherwise (called off) is no news.
bool researchNews(const Research& before, const Research& after, WorldNews& news) {
    // These two are filled in before it is known whether there is any news, so on false the item
    // is half written and the caller has to drop it.
    news.village = after.village;
    news.side = 1;
    std::string unit = unitName(after.type);
    // Tested before the level, so a pair in which both changed is told as a finished research
    // only.
    if (before.done == 0 && after.done != 0) {
        news.kind = WorldNews::Kind::ResearchFinished;
        news.title = "Research finished";
        news.body = unit + " can be trained in " + villageName(after.village) + ".";
        return true;
    }
    if (after.level > before.level) {
        news.kind = WorldNews::Kind::ImprovementFinished;
        news.title = "Improvement finished";
        news.body =
            unit + " reached level " + int2str(after.level) + " in " + villageName(after.village) + ".";
        return true;
    }
    return false;
}

// Words a threat by how much the store knows of its origin: village and owner give "From A of B,
// arriving at ...", a village alone "From A, arriving at ...", and an unknown or nameless village
// "Troops are on their way, arriving at ...".
WorldNews attackNews(const Movement& movement) {
    WorldNews news;
    bool raid = movement.type == kRaid;
    news.kind = raid ? WorldNews::Kind::RaidOnItsWay : WorldNews::Kind::AttackOnItsWay;
    news.village = movement.target;
    news.title = std::string(raid ? "Raid on " : "Attack on ") + villageName(movement.target);
    // The map the device holds may be older than the attacker's village.
    MapItem from = MapModel::getVillageById(movement.m_from);
    Player owner = PlayerModel::getPlayer(from.player);
    std::string origin = "Troops are on their way";
    if (from.ident != 0 && !from.name.empty()) {
        origin = "From " + from.name;
        if (owner.ident != 0 && !owner.name.empty()) origin += " of " + owner.name;
    }
    news.body = origin + ", arriving at " + GameUtilities::FormatDateTime("%H:%M:%S", movement.end) + ".";
    return news;
}

}  // namespace

// Each village is asked for both kinds of construction and for training, then for its researches
// and its movements. The order of the villages given here carries through to the order of news of
// the same kind.
NewsSnapshot NewsSnapshot::ofStore(int player, const std::vector<int>& villages) {
    NewsSnapshot snapshot;
    snapshot.villages = villages;
    for (int village : villages) {
        for (int type : {0, 1, kTraining}) {
            for (Queue& job : QueueModel::getQueueIn(village, type, kAllTimes)) snapshot.jobs.push_back(job);
        }
        for (Research& research : ResearchModel::getResearchesIn(village))
            snapshot.researches.push_back(research);
        using Select = std::vector<Movement> (*)(int, int64_t);
        // The cast fixes one signature, village and time, so that both queries can stand in one
        // list and share the loop below.
        for (Select movements : {static_cast<Select>(&MovementModel::getGoingMovements),
                                 static_cast<Select>(&MovementModel::getCommingMovements)}) {
            for (Movement& movement : movements(village, kAllTimes)) {
                // A movement between two of the player's own villages can turn up at both ends;
                // kept twice, it would also be told twice.
                if (!holds(snapshot.movements, movement)) snapshot.movements.push_back(movement);
            }
        }
    }
    snapshot.inbox = MessageModel::getInboxMessages(player);
    snapshot.invitations = RequestModel::getInvitations();
    return snapshot;
}

std::vector<WorldNews> newsBetween(const NewsSnapshot& before, const NewsSnapshot& after, int64_t now) {
    std::vector<WorldNews> news;
    for (const Queue& job : before.jobs) {
        // With now at 100, a vanished job that was to end at 90 is news, and one that was to end
        // at 120 was called off and is not. Jobs of a village that is no longer the player's are
        // left out as well.
        if (job.end <= now && !holds(after.jobs, job) && isOwn(after.villages, job.village))
            news.push_back(jobNews(job));
    }
    for (const Research& was : before.researches) {
        for (const Research& is : after.researches) {
            WorldNews item;
            // Rows are paired by village and unit type. A research that only the later snapshot
            // holds has no partner and gives no news, so a newly gained village does not announce
            // all it already knows.
            if (is.village == was.village && is.type == was.type && researchNews(was, is, item))
                news.push_back(std::move(item));
        }
    }
    for (const Movement& movement : after.movements) {
        bool threat = movement.type == kRaid || movement.type == kAttack;
        // Only movements from outside count, and only those still to arrive: one that is new in
        // the store but has already ended is no longer a warning.
        if (threat && isOwn(after.villages, movement.target) && !isOwn(after.villages, movement.m_from) &&
            !holds(before.movements, movement) && movement.end > now)
            news.push_back(attackNews(movement));
    }
    for (const Movement& movement : before.movements) {
        // The mirror of the threats above: here the row must have been there before and be gone
        // now, with its end reached.
        if (movement.type == kReturn && movement.end <= now && isOwn(after.villages, movement.target) &&
            !holds(after.movements, movement)) {
            WorldNews back;
            back.kind = WorldNews::Kind::ArmyBackHome;
            back.village = movement.target;
            back.title = "Troops back home";
            back.body = "Your troops are back in " + villageName(movement.target) + ".";
            news.push_back(std::move(back));
        }
    }
    for (const Message& letter : after.inbox) {
        // Letters are matched by id and not as whole rows, so a letter whose other fields changed
        // since the last snapshot is not taken for a new one.
        auto known = [&letter](const Message& m) { return m.ident == letter.ident; };
        if (letter.viewed || std::any_of(before.inbox.begin(), before.inbox.end(), known)) continue;
        WorldNews item;
        item.kind = WorldNews::Kind::NewLetter;
        item.title = "New letter from " + PlayerModel::getPlayerName(letter.sender);
        item.body = letter.title;
        news.push_back(std::move(item));
    }
    // Invitations are matched by id too; village and side keep their default 0, as they do for
    // letters.
    for (const Request& invitation : after.invitations) {
        auto known = [&invitation](const Request& r) { return r.ident == invitation.ident; };
        if (std::any_of(before.invitations.begin(), before.invitations.end(), known)) continue;
        WorldNews item;
        item.kind = WorldNews::Kind::Invitation;
        item.title = "Alliance invitation";
        item.body = AllianceModel::getAlliance(invitation.alliance).name + " invites you to join.";
        news.push_back(std::move(item));
    }
    // Sorts by the order in which the kinds are declared, so moving an enumerator changes what the
    // player hears first. Being stable, the sort keeps items of one kind in the order they were
    // found.
    std::stable_sort(news.begin(), news.end(),
                     [](const WorldNews& a, const WorldNews& b) { return a.kind < b.kind; });
    return news;
}
