/*
 * Trains, researches and improves units, and sends troops out or home, for one player. Training,
 * research and improvement share a pattern: check the unit, the village, its buildings and the
 * jobs under way, spend the resources, then write a row whose end time is worked out at once.
 * Sending and recalling check who may move which troops and then meet in dispatch, which takes the
 * troops from where they stand and creates the movement. The spending or taking comes after the
 * checks, since a refusal gives nothing back.
 */
#include "server/MilitaryActions.h"

#include "rules/GameRules.h"
#include "rules/Military.h"
#include "rules/Notices.h"
#include "server/Account.h"
#include "server/Armies.h"
#include "server/Catalog.h"
#include "server/Database.h"
#include "server/GameTime.h"
#include "server/Movements.h"
#include "server/Notice.h"
#include "server/VillageEconomy.h"
#include "server/Villages.h"

namespace server {

namespace {

constexpr const char* kChooseTroops = "Choose the troops to send.";

}  // namespace

// The right side of || runs only when the owner is someone else, so the notice is left only on a
// refusal.
bool MilitaryActions::ownsVillage(int village) const {
    return Villages(context_).owner(village) == actor_ || context_.refuse(notices::kNotYourVillage);
}

// A building's name as the catalog gives it, for the notices.
std::string MilitaryActions::nameOf(int building) const {
    // A type the catalog lacks still gets a printable name, such as "building 17".
    const BuildingType* entry = context_.catalog.building(building);
    return entry ? entry->name : "building " + std::to_string(building);
}

// The unit's level in the village, -1 when it has no research row;
// `running` tells whether a job on it is under way.
int MilitaryActions::researchedLevel(int village, int unit, bool& running) const {
    Query query =
        context_.db.query("SELECT level, ready FROM researches WHERE village_id = ? AND unit_id = ?");
    query.bind(1, village).bind(2, unit);
    // Leaves `running` untouched when there is no row, so callers set it to false beforehand.
    if (!query.step()) return -1;
    // A row with ready = 0 has a job under way. Its level tells which: 0 is the first research, 1
    // or more an improvement, during which the unit keeps its present level.
    running = query.integer(1) == 0;
    return query.integer(0);
}

// A research (level 0) or an improvement (level 1 and above) running in
// the village; the academy and the smithy each work on one unit at a time.
bool MilitaryActions::jobRunning(int village, bool improvement) const {
    // Both jobs live in the same table and differ only by level, so research in the academy does
    // not block the smithy, nor the other way round.
    Query query = context_.db.query(
        improvement ? "SELECT 1 FROM researches WHERE village_id = ? AND ready = 0 AND level > 0"
                    : "SELECT 1 FROM researches WHERE village_id = ? AND ready = 0 AND level = 0");
    query.bind(1, village);
    return query.step();
}

// Queues one batch of a unit, paid in full at once. The building that trains the unit is stored as
// the row's source, and that source decides which batches it must wait for and which count towards
// the building's limit.
bool MilitaryActions::train(int unit, int count, int village) {
    const UnitType* type = context_.catalog.unit(unit);
    if (!type) return context_.refuse(notices::kNoSuchUnit);
    if (count < 1) return context_.refuse(rules::notices::kChooseCount);
    if (count > rules::kMaxBatchSize)
        return context_.refuse("A batch holds " + std::to_string(rules::kMaxBatchSize) + " units at most.");
    if (!ownsVillage(village)) return false;
    bool running = false;
    // Below 1 covers both a unit with no row (-1) and one whose first research is still running
    // (0).
    if (researchedLevel(village, unit, running) < 1) return context_.refuse(notices::kNotResearched);
    VillageEconomy economy(context_);
    if (economy.highestLevel(village, type->trainedIn) < 1)
        return context_.refuse(notices::needsLevel(context_.catalog, type->trainedIn, 1));
    Query batches = context_.db.query(
        "SELECT COUNT(*), MAX(end), COALESCE(SUM(CASE WHEN item = ?2 THEN count END), 0) FROM queue "
        "WHERE village_id = ?1 AND kind = 2 AND source = ?3");
    batches.bind(1, village).bind(2, unit).bind(3, type->trainedIn);
    // Aggregates without GROUP BY give exactly one row, even when no batch is queued, so the step
    // needs no test.
    batches.step();
    // The limit counts batches, not units: a batch of one takes up as much of it as a full one.
    if (batches.integer(0) >= rules::kMaxBatchesPerBuilding)
        return context_.refuse("The " + nameOf(type->trainedIn) + " trains " +
                               std::to_string(rules::kMaxBatchesPerBuilding) + " batches at a time at most.");
    int64_t previousEnd = batches.int64(1);
    // Settlers have a limit per village, so those already queued are summed over the whole
    // village, whatever building trains them, and weighed together with the settlers counted
    // there.
    if (unit == rules::kSettlerUnit) {
        Query queued = context_.db.query(
            "SELECT COALESCE(SUM(count), 0) FROM queue WHERE village_id = ? AND kind = 2 AND item = ?");
        queued.bind(1, village).bind(2, unit);
        int inTraining = queued.step() ? queued.integer(0) : 0;
        if (count > rules::settlerRoom(inTraining, Armies(context_).countIn(village, unit)))
            return context_.refuse("A village holds " + std::to_string(rules::kSettlersPerVillage) +
                                   " settlers at most, trained or in training.");
    }
    Amounts cost{};
    for (int resource = 0; resource < 4; ++resource)
        cost[resource] = rules::trainingCost(type->cost[resource], count);
    // The last step that can refuse. It stands after the limits so that a batch turned away costs
    // nothing.
    if (!economy.spend(village, context_.now, cost)) return false;
    // The boost counts if it is active when the batch is ordered, even if the batch has to wait
    // for earlier ones before it starts.
    bool boost = Account(context_, actor_).boostActive(rules::Boost::Training, context_.now);
    int seconds = rules::boostedTrainingTime(rules::trainingTime(type->time, count), boost);
    // Batches of one building run one after the other.
    int64_t start = std::max(context_.now, previousEnd);
    // With now at 1000 and a scaled length of 300, a previous end of 1600 gives a batch from 1600
    // to 1900, while a previous end of 700 gives one from 1000 to 1300.
    context_.db
        .query(
            "INSERT INTO queue (village_id, kind, item, count, position, source, start, end) "
            "VALUES (?, 2, ?, ?, 0, ?, ?, ?)")
        .bind(1, village)
        .bind(2, unit)
        .bind(3, count)
        .bind(4, type->trainedIn)
        .bind(5, start)
        .bind(6, start + context_.time.scaled(seconds))
        .run();
    return true;
}

// Starts the first research of a unit by inserting its row at level 0 with ready = 0. That row is
// what later calls find through researchedLevel and jobRunning.
bool MilitaryActions::research(int village, int unit) {
    const UnitType* type = context_.catalog.unit(unit);
    if (!type) return context_.refuse(notices::kNoSuchUnit);
    if (!ownsVillage(village)) return false;
    VillageEconomy economy(context_);
    if (economy.highestLevel(village, rules::kAcademy) < 1)
        return context_.refuse(notices::needsLevel(context_.catalog, rules::kAcademy, 1));
    bool running = false;
    int researched = researchedLevel(village, unit, running);
    // Any existing row rules out a new research. This case is split off only to give a fitting
    // notice; a unit being improved has level 1 or more and falls to the next line.
    if (researched == 0 && running) return context_.refuse("That unit is being researched.");
    if (researched >= 0) return context_.refuse("That unit is researched already.");
    if (jobRunning(village, false)) return context_.refuse("The " + nameOf(rules::kAcademy) + " is busy.");
    // Stays empty when the unit needs no building or the village has none of that type, so a
    // missing building is passed on as no level instead of level 0.
    std::optional<int> required;
    if (type->requiredType != 0) {
        int level = economy.highestLevel(village, type->requiredType);
        if (level > 0) required = level;
    }
    if (!rules::requirementMet(type->requiredType, type->requiredLevel, required))
        return context_.refuse(
            notices::needsLevel(context_.catalog, type->requiredType, type->requiredLevel));
    Amounts cost{};
    for (int resource = 0; resource < 4; ++resource)
        cost[resource] = rules::researchCost(unit, type->cost[resource]);
    if (!economy.spend(village, context_.now, cost)) return false;
    context_.db
        .query("INSERT INTO researches (village_id, unit_id, level, ready, end) VALUES (?, ?, 0, 0, ?)")
        .bind(1, village)
        .bind(2, unit)
        .bind(3, context_.now + context_.time.scaled(rules::researchTime(unit, type->time)))
        .run();
    return true;
}

// Improves a researched unit by one job on its existing row. Cost and time both follow from the
// level it has before the job.
bool MilitaryActions::improve(int village, int unit) {
    const UnitType* type = context_.catalog.unit(unit);
    if (!type) return context_.refuse(notices::kNoSuchUnit);
    if (!rules::canBeImproved(unit)) return context_.refuse("That unit cannot be improved.");
    if (!ownsVillage(village)) return false;
    VillageEconomy economy(context_);
    int smithy = economy.highestLevel(village, rules::kSmithy);
    bool running = false;
    int level = researchedLevel(village, unit, running);
    // Comes before the test of `running`, so that a unit in its first research is reported as not
    // researched, and `running` below can only mean an improvement.
    if (level < 1) return context_.refuse(notices::kNotResearched);
    if (running) return context_.refuse("That unit is being improved.");
    // A unit is improved up to one level below the smithy's.
    if (!rules::improvementAllowed(level, smithy))
        return context_.refuse(notices::needsLevel(context_.catalog, rules::kSmithy, level + 1));
    // This unit's own job was caught above, so a job found here is on another unit.
    if (jobRunning(village, true)) return context_.refuse("The " + nameOf(rules::kSmithy) + " is busy.");
    Amounts cost{};
    for (int resource = 0; resource < 4; ++resource)
        cost[resource] = rules::improvementCost(level, type->cost[resource]);
    if (!economy.spend(village, context_.now, cost)) return false;
    // Only ready and end change. The level stays at 1 or more, which is how jobRunning tells this
    // job from a research.
    context_.db.query("UPDATE researches SET ready = 0, end = ? WHERE village_id = ? AND unit_id = ?")
        .bind(1, context_.now + context_.time.scaled(rules::improvementTime(level, type->time)))
        .bind(2, village)
        .bind(3, unit)
        .run();
    return true;
}

bool MilitaryActions::send(int village, int target, int kind, const std::vector<ArmyGroup>& groups) {
    // kReturn is refused here too: troops go home through recall, which has its own rules on who
    // may order it.
    if (kind != kReinforce && kind != kRaid && kind != kAttack)
        return context_.refuse("Troops go out to reinforce, raid or attack.");
    Villages villages(context_);
    std::optional<VillageRow> from = villages.find(village);
    std::optional<VillageRow> to = villages.find(target);
    if (!from || !to) return context_.refuse(notices::kNoSuchVillage);
    if (from->player != actor_) return context_.refuse(notices::kNotYourVillage);
    if (village == target) return context_.refuse("Troops cannot be sent to their own village.");
    if (groups.empty()) return context_.refuse(kChooseTroops);
    // Reinforcements skip these tests, so they may go to the player's own villages and to shielded
    // players.
    if (kind != kReinforce) {
        if (to->player == actor_) return context_.refuse("Your own villages are not attacked or raided.");
        Account defender(context_, to->player);
        if (defender.boostActive(rules::Boost::Shield, context_.now))
            return context_.refuse("That player is under a shield.");
    }
    // The village is passed as both home and standing place, so troops of others stationed there
    // are not what this order draws on.
    return dispatch(*from, *to, village, village, actor_, kind, groups);
}

// Sends troops standing in `at` back to `home`. Unlike send, the actor need not own the troops, so
// their owner is passed in and checked separately.
bool MilitaryActions::recall(int at, int home, int owner, const std::vector<ArmyGroup>& groups) {
    Villages villages(context_);
    std::optional<VillageRow> standing = villages.find(at);
    std::optional<VillageRow> homeVillage = villages.find(home);
    if (!standing || !homeVillage) return context_.refuse(notices::kNoSuchVillage);
    if (at == home) return context_.refuse("Those troops are at home already.");
    if (groups.empty()) return context_.refuse(kChooseTroops);
    // The owner given by the caller must match the home village, because the permission test below
    // and the movement's player both rely on it.
    if (homeVillage->player != owner) return context_.refuse("That village is not that player's.");
    // The owner calls his troops home, the host sends them.
    if (actor_ != owner && actor_ != standing->player)
        return context_.refuse("Only their owner or their host sends troops home.");
    return dispatch(*standing, *homeVillage, home, at, owner, kReturn, groups);
}

// The shared last step of send and recall, which have checked the order by now. `from` and `to`
// give the route, while `home` and `standingAt` say which troops are taken. Troops of village 7
// sent to 12 have from 7 and home 7; called back, they have from 12 and home 7.
bool MilitaryActions::dispatch(const VillageRow& from, const VillageRow& to, int home, int standingAt,
                               int owner, int kind, const std::vector<ArmyGroup>& groups) {
    // Brings the village they leave up to the present before its troops change, so that the time
    // until now is closed with them still there.
    VillageEconomy(context_).settle(from.id, context_.now);
    Armies armies(context_);
    // When the troops cannot be taken no movement is created, so nothing marches that did not
    // leave a village.
    if (!armies.takeAll(home, standingAt, groups)) return false;
    MovementRow movement;
    movement.type = kind;
    movement.from = from.id;
    movement.target = to.id;
    movement.home = home;
    // The owner of the troops, who is not the actor when a host sends them home.
    movement.player = owner;
    movement.units = ArmyOrder::format(groups);
    movement.start = context_.now;
    // The whole army travels at the pace of its slowest group, so it arrives together at one end
    // time.
    movement.end = context_.now + Villages(context_).travelTime(from, to, armies.slowestSpeed(groups));
    Movements(context_).create(movement);
    return true;
}

}  // namespace server
