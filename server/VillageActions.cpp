#include "server/VillageActions.h"

#include <algorithm>
#include <vector>

#include "rules/Economy.h"
#include "rules/GameRules.h"
#include "server/Armies.h"
#include "server/Database.h"
#include "server/Notice.h"
#include "server/TextRules.h"
#include "server/VillageFactory.h"
#include "server/Villages.h"
#include "server/WorldSchema.h"

namespace server {

namespace {

constexpr const char* kSquareTaken = "That square is taken.";

// "Founding needs 3 settlers at home."
std::string settlersNeeded() {
    return "Founding needs " + std::to_string(rules::kSettlersToFound) + " settlers at home.";
}

// Takes `count` settlers of the village standing at home, from any level.
bool takeSettlers(WorldContext& context, int village, int count) {
    std::vector<ArmyGroup> groups;
    Query query = context.db.query(
        "SELECT level, count FROM armies WHERE home_id = ?1 AND village_id = ?1 AND unit_id = ? ORDER BY "
        "level");
    query.bind(1, village).bind(2, rules::kSettlerUnit);
    while (query.step() && count > 0) {
        int taken = std::min(count, query.integer(1));
        groups.push_back({rules::kSettlerUnit, taken, query.integer(0)});
        count -= taken;
    }
    if (count > 0) return context.refuse(settlersNeeded());
    return Armies(context).takeAll(village, village, groups);
}

// The village's own settlers standing at home, from any level: the only
// ones that may found a village from it (rules::canFound).
int settlersAtHome(WorldContext& context, int village) {
    Query query = context.db.query(
        "SELECT COALESCE(SUM(count), 0) FROM armies WHERE home_id = ?1 AND village_id = ?1 AND unit_id = ?2");
    query.bind(1, village).bind(2, rules::kSettlerUnit);
    return query.step() ? query.integer(0) : 0;
}

}  // namespace

bool VillageActions::found(int village, int x, int y) {
    Villages villages(context_);
    std::optional<VillageRow> home = villages.find(village);
    int radius = WorldSchema::mapRadius(context_.db);
    // Compared without std::abs, which has no answer for INT_MIN.
    auto onMap = [radius](int coordinate) { return coordinate >= -radius && coordinate <= radius; };
    if (!home) return context_.refuse(notices::kNoSuchVillage);
    if (home->player != actor_) return context_.refuse(notices::kNotYourVillage);
    if (!onMap(x) || !onMap(y)) return context_.refuse("That square is off the map.");
    if (!villages.squareFree(x, y)) return context_.refuse(kSquareTaken);
    VillageEconomy economy(context_);
    int settlers = settlersAtHome(context_, village);
    if (!rules::enoughSettlersToFound(settlers)) return context_.refuse(settlersNeeded());
    if (!rules::canFound(economy.stockAt(village, context_.now).amount, settlers))
        return context_.refuse("Founding needs " + std::to_string(rules::kFoundingCost) +
                               " of each resource.");
    const int64_t price = rules::kFoundingCost;
    if (!economy.spend(village, context_.now, {price, price, price, price})) return false;
    if (!takeSettlers(context_, village, rules::kSettlersToFound)) return false;
    std::string name = villages.playerName(actor_) + "'s village";
    // The square may have been taken by a change beside this one since it
    // was found free: the new village is then not made.
    return VillageFactory(context_).create(actor_, village, name, x, y, {250, 250, 250, 250}) != 0 ||
           context_.refuse(kSquareTaken);
}

bool VillageActions::rename(int village, const std::string& name) {
    if (!TextRules::name(name, 1, TextRules::kNameMax, context_.notice)) return false;
    if (Villages(context_).owner(village) != actor_) return context_.refuse(notices::kNotYourVillage);
    context_.db.query("UPDATE villages SET name = ? WHERE id = ?").bind(1, name).bind(2, village).run();
    return true;
}

}  // namespace server
