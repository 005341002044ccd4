/*
 * Turns a player's building orders into rows of the buildings and queue tables. Raising and
 * upgrading run their checks first, then pay, then queue a job whose end time is fixed at that
 * moment; the level itself does not change here. Selling takes effect at once and queues nothing.
 * Speeding up pays gold and hands the running jobs to WorldAdvance to complete. Refusals return
 * false with a reason recorded, and the checks are ordered so that payment comes after everything
 * else that can refuse.
 */
#include "server/ConstructionActions.h"

#include "rules/Economy.h"
#include "rules/GameRules.h"
#include "server/Account.h"
#include "server/Catalog.h"
#include "server/Database.h"
#include "server/GameTime.h"
#include "server/Notice.h"
#include "server/VillageEconomy.h"
#include "server/Villages.h"
#include "server/WorldAdvance.h"

namespace server {

namespace {

// The price of going from `level` to the next one. A new building therefore asks for level 0, an
// upgrade for the level it stands at, and a sale for one below, so selling a level 5 building
// looks up the same price as upgrading it from 4 did.
Amounts priceAt(const BuildingType& type, int level) {
    Amounts price{};
    for (int resource = 0; resource < 4; ++resource)
        price[resource] = rules::priceInLevel(type.cost[resource], level);
    return price;
}

// Why rules::mayRaise keeps the type off an empty slot of that side, where
// `standing` buildings of the type stand already.
std::string whyNotRaised(const BuildingType& entry, bool centre, int standing) {
    // The order matters: each reason assumes the ones above did not apply, and the last line is
    // what remains when the type fits the side but the village already has one.
    if (entry.ident == rules::kRampart) return "The " + entry.name + " is never built on a slot.";
    if (centre && !rules::isCentreType(entry.ident)) return "Fields are built in the outer ring.";
    if (!centre && !rules::isOuterType(entry.ident)) return "The " + entry.name + " is built in the centre.";
    if (standing > 0 && (entry.ident == rules::kStoreBuilding || entry.ident == rules::kGranaryBuilding))
        return "Another " + entry.name + " follows once one reaches level " +
               std::to_string(rules::kMaxBuildingLevel) + ".";
    return "The village has its " + entry.name + " already.";
}

}  // namespace

bool ConstructionActions::readBuilding(int building, Standing& out) const {
    Query query = context_.db.query(
        "SELECT b.village_id, b.type, b.side, b.level, v.player_id FROM buildings b "
        "JOIN villages v ON v.id = b.village_id WHERE b.id = ?");
    query.bind(1, building);
    if (!query.step()) return context_.refuse(notices::kBuildingGone);
    // The fields are filled before ownership is compared, so `out` holds another player's building
    // when this returns false.
    out = {query.integer(0), query.integer(1), query.integer(2), query.integer(3), query.integer(4)};
    return out.owner == actor_ || context_.refuse("That building is not yours.");
}

bool ConstructionActions::workerFree(int village, int side) const {
    // A job's kind is the side it builds on, 0 for the fields and 1 for the centre, so each side
    // has its own count of running jobs. Jobs whose end has been reached no longer occupy a
    // builder.
    Query query =
        context_.db.query("SELECT COUNT(*) FROM queue WHERE village_id = ? AND kind = ? AND end > ?");
    query.bind(1, village).bind(2, side).bind(3, context_.now);
    int running = query.step() ? query.integer(0) : 0;
    bool plus = Account(context_, actor_).boostActive(rules::Boost::Plus, context_.now);
    int slots = rules::workerSlots(plus);
    if (running < slots) return true;
    return context_.refuse("The builders of the " + std::string(side == 1 ? "centre" : "fields") +
                           " are busy with " + std::to_string(slots) + " jobs already.");
}

bool ConstructionActions::busy(int building) const {
    // Unlike workerFree, this ignores the end time: a job blocks its building for as long as its
    // row is in the queue.
    Query query = context_.db.query("SELECT 1 FROM queue WHERE building_id = ? AND kind IN (0, 1)");
    query.bind(1, building);
    return query.step();
}

int64_t ConstructionActions::constructionEnd(int village, int baseTime) const {
    // The village's highest building of this type enters the time rule. The result is in unscaled
    // time and is converted to the world's pace before it is added to now.
    int overview = VillageEconomy(context_).highestLevel(village, rules::kArmyOverview);
    return context_.now + context_.time.scaled(rules::constructionTime(baseTime, overview));
}

bool ConstructionActions::placeable(int village, int inner, int position, const BuildingType& entry) const {
    Query slot =
        context_.db.query("SELECT 1 FROM buildings WHERE village_id = ? AND side = ? AND position = ?");
    slot.bind(1, village).bind(2, inner).bind(3, position);
    if (slot.step()) return context_.refuse("That slot is taken.");
    const int type = entry.ident;
    // Buildings still at level 0 count as standing: one under construction
    // already takes the village's one of its type.
    Query same = context_.db.query(
        "SELECT COUNT(*), MAX(level) FROM buildings WHERE village_id = ? AND side = ? AND type = ?");
    same.bind(1, village).bind(2, inner).bind(3, type);
    int standing = same.step() ? same.integer(0) : 0;
    // MAX(level) is NULL when no row matches, so it is read only when at least one building
    // stands.
    int highestLevel = standing > 0 ? same.integer(1) : 0;
    return rules::mayRaise(type, inner == 1, standing, highestLevel) ||
           context_.refuse(whyNotRaised(entry, inner == 1, standing));
}

bool ConstructionActions::create(int village, int inner, int position, int type) {
    const BuildingType* entry = context_.catalog.building(type);
    if (!entry) return context_.refuse("There is no such building.");
    if ((inner != 0 && inner != 1) || position < 1 || position > kSlots)
        return context_.refuse("There is no such slot.");
    if (Villages(context_).owner(village) != actor_) return context_.refuse(notices::kNotYourVillage);
    if (!placeable(village, inner, position, *entry)) return false;
    VillageEconomy economy(context_);
    std::optional<int> required;
    if (entry->requiredType != 0) {
        // A level of 0 leaves `required` empty, so a required building that is still being raised
        // for the first time counts as absent.
        int level = economy.highestLevel(village, entry->requiredType);
        if (level > 0) required = level;
    }
    if (!rules::requirementMet(entry->requiredType, entry->requiredLevel, required))
        return context_.refuse(
            notices::needsLevel(context_.catalog, entry->requiredType, entry->requiredLevel));
    // The builder check comes first and short-circuits, so a village with busy builders is refused
    // before any goods are spent.
    if (!workerFree(village, inner) || !economy.spend(village, context_.now, priceAt(*entry, 0)))
        return false;
    // The row is written at level 0 right away: it holds the slot and counts in placeable() while
    // construction runs.
    context_.db
        .query("INSERT INTO buildings (village_id, type, side, position, level) VALUES (?, ?, ?, ?, 0)")
        .bind(1, village)
        .bind(2, type)
        .bind(3, inner)
        .bind(4, position)
        .run();
    // Must directly follow the insert above, because lastInsertId() supplies the new building's id
    // for the job.
    context_.db
        .query(
            "INSERT INTO queue (village_id, kind, item, count, position, building_id, start, end) "
            "VALUES (?, ?, ?, 0, ?, ?, ?, ?)")
        .bind(1, village)
        .bind(2, inner)
        .bind(3, type)
        .bind(4, position)
        .bind(5, context_.db.lastInsertId())
        .bind(6, context_.now)
        .bind(7, constructionEnd(village, entry->time))
        .run();
    return true;
}

bool ConstructionActions::upgrade(int building) {
    Standing standing;
    if (!readBuilding(building, standing)) return false;
    const BuildingType* entry = context_.catalog.building(standing.type);
    if (!entry) return context_.refuse("There is no such building.");
    if (standing.level >= rules::kMaxBuildingLevel)
        return context_.refuse("That building stands at level " + std::to_string(rules::kMaxBuildingLevel) +
                               ", the highest.");
    if (busy(building)) return context_.refuse("That building is under construction already.");
    if (!workerFree(standing.village, standing.side)) return false;
    // Paying is the last step that can refuse, so goods leave the stock only once the level, the
    // queue and the builders have been checked.
    if (!VillageEconomy(context_).spend(standing.village, context_.now, priceAt(*entry, standing.level)))
        return false;
    // Standing does not carry the position, yet the queue row needs it, hence this separate read.
    Query position = context_.db.query("SELECT position FROM buildings WHERE id = ?");
    position.bind(1, building);
    int slot = position.step() ? position.integer(0) : 0;
    // The base time grows with the level by the same rule as the prices, using the level the
    // building stands at now; constructionEnd() then applies the village's own reduction and the
    // world's pace. A new building passes its catalog time unchanged.
    context_.db
        .query(
            "INSERT INTO queue (village_id, kind, item, count, position, building_id, start, end) "
            "VALUES (?, ?, ?, 0, ?, ?, ?, ?)")
        .bind(1, standing.village)
        .bind(2, standing.side)
        .bind(3, standing.type)
        .bind(4, slot)
        .bind(5, building)
        .bind(6, context_.now)
        .bind(7, constructionEnd(standing.village, rules::priceInLevel(entry->time, standing.level)))
        .run();
    return true;
}

bool ConstructionActions::sell(int building) {
    Standing standing;
    if (!readBuilding(building, standing)) return false;
    if (standing.level < 1) return context_.refuse("That building is not built yet.");
    if (busy(building))
        return context_.refuse("That building cannot be sold while it is under construction.");
    const BuildingType* entry = context_.catalog.building(standing.type);
    if (!entry) return context_.refuse("There is no such building.");
    // Level minus one gives the price of the last level gained: for a building at level 3 that is
    // the step from 2 to 3. Each of the four resources is then reduced to its refund separately.
    Amounts refund = priceAt(*entry, standing.level - 1);
    for (int64_t& amount : refund) amount = rules::sellRefund(static_cast<int>(amount));
    VillageEconomy economy(context_);
    // The village is settled up to now while the building still has its old level; the lowering,
    // the refund and the new population follow in that order.
    economy.settle(standing.village, context_.now);
    // A level 1 building is deleted rather than lowered, because a row at level 0 means a building
    // still under construction and would keep the slot taken.
    if (standing.level == 1) {
        context_.db.query("DELETE FROM buildings WHERE id = ?").bind(1, building).run();
    } else {
        context_.db.query("UPDATE buildings SET level = level - 1 WHERE id = ?").bind(1, building).run();
    }
    economy.add(standing.village, context_.now, refund);
    // Needs the level change above to be written already, since population depends on the
    // buildings' levels.
    economy.refreshPopulation(standing.village);
    return true;
}

bool ConstructionActions::speedUp(int village) {
    if (Villages(context_).owner(village) != actor_) return context_.refuse(notices::kNotYourVillage);
    // The job ids are gathered first because the price depends on all of them together, and no job
    // may be completed before the gold is paid.
    std::vector<int64_t> jobs;
    int64_t remaining = 0;
    Query query =
        context_.db.query("SELECT id, end FROM queue WHERE village_id = ? AND kind IN (0, 1) AND end > ?");
    query.bind(1, village).bind(2, context_.now);
    while (query.step()) {
        jobs.push_back(query.int64(0));
        // Time left is added up over both sides even though the jobs run side by side: two jobs
        // with 600 and 300 left are priced as 900.
        remaining += query.int64(1) - context_.now;
    }
    if (jobs.empty()) return context_.refuse("Nothing is under construction.");
    // The sum is in the world's pace, so it is turned back to unscaled time before pricing, the
    // reverse of what constructionEnd() did.
    if (!Account(context_, actor_).spendGold(rules::speedUpCost(context_.time.unscaled(remaining))))
        return false;
    WorldAdvance advance(context_);
    // Each job is completed as of now, not at the end time stored in its row.
    for (int64_t job : jobs) advance.completeJob(job, context_.now);
    return true;
}

}  // namespace server
