/*
 * Founds villages and renames them on behalf of one acting player, who must own the village
 * concerned. Founding runs through checks that write nothing, then pays the resources, takes the
 * settlers and creates the village, in that order. Both actions answer only true or false, without
 * a reason.
 */
#include "server/VillageActions.h"

#include <algorithm>
#include <vector>

#include "rules/Economy.h"
#include "rules/GameRules.h"
#include "server/Armies.h"
#include "server/Database.h"
#include "server/TextRules.h"
#include "server/VillageFactory.h"
#include "server/Villages.h"
#include "server/WorldSchema.h"

namespace server {

namespace {

// Takes `count` settlers of the village standing at home, from any level.
bool takeSettlers(WorldContext& context, int village, int count) {
    std::vector<ArmyGroup> groups;
    Query query = context.db.query(
        "SELECT level, count FROM armies WHERE home_id = ?1 AND village_id = ?1 AND unit_id = ? ORDER BY "
        "level");
    query.bind(1, village).bind(2, rules::kSettlerUnit);
    // Lowest levels go first: with 2 settlers at level 1 and 5 at level 2, a count of 3 takes both
    // of level 1 and one of level 2.
    while (query.step() && count > 0) {
        int taken = std::min(count, query.integer(1));
        groups.push_back({rules::kSettlerUnit, taken, query.integer(0)});
        count -= taken;
    }
    // A count left above zero means too few settlers, and then no group is taken at all.
    return count == 0 && Armies(context).takeAll(village, village, groups);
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
    if (!home || home->player != actor_ || !onMap(x) || !onMap(y)) return false;
    // An early answer before anything is paid; the insert in create() still has the last word on
    // the square.
    if (!villages.squareFree(x, y)) return false;
    VillageEconomy economy(context_);
    // Stock and settlers are tested together before the first write, so a shortage of either costs
    // nothing.
    if (!rules::canFound(economy.stockAt(village, context_.now).amount, settlersAtHome(context_, village)))
        return false;
    const int64_t price = rules::kFoundingCost;
    if (!economy.spend(village, context_.now, {price, price, price, price})) return false;
    if (!takeSettlers(context_, village, rules::kSettlersToFound)) return false;
    std::string name = villages.playerName(actor_) + "'s village";
    // create() returns 0 when no village was inserted, which makes the founding fail.
    return VillageFactory(context_).create(actor_, village, name, x, y, {250, 250, 250, 250}) != 0;
}

bool VillageActions::rename(int village, const std::string& name) {
    if (!TextRules::name(name, 1, TextRules::kNameMax)) return false;
    // An unknown village has owner 0, so it is refused like another player's.
    if (Villages(context_).owner(village) != actor_) return false;
    context_.db.query("UPDATE villages SET name = ? WHERE id = ?").bind(1, name).bind(2, village).run();
    return true;
}

}  // namespace server
