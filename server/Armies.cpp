/*
 * Keeps troops as rows of the armies table, one per home, village, unit and level, with a count
 * that is raised and lowered in place. Adding merges into an existing row; every removal, whether
 * for a march or for losses, goes through one guarded update, so a count cannot be taken below
 * zero. The remaining methods only read, listing or summing the rows by where troops stand.
 */
#include "server/Armies.h"

#include <climits>

#include "server/Catalog.h"
#include "server/Database.h"
#include "server/Notice.h"

namespace server {

void Armies::add(int player, int home, int village, const ArmyGroup& group) {
    if (group.count <= 0) return;
    // The player is not part of the conflict key: when the row exists only its count grows, and
    // its stored player_id stays.
    context_.db
        .query(
            "INSERT INTO armies (player_id, home_id, village_id, unit_id, level, count) VALUES (?, ?, ?, ?, "
            "?, ?) "
            "ON CONFLICT(home_id, village_id, unit_id, level) DO UPDATE SET count = armies.count + excluded.count")
        .bind(1, player)
        .bind(2, home)
        .bind(3, village)
        .bind(4, group.unit)
        .bind(5, group.level)
        .bind(6, group.count)
        .run();
}

bool Armies::take(int home, int village, const ArmyGroup& group) {
    // The count test sits inside the UPDATE, so a group that is too small matches no row and
    // nothing is taken.
    context_.db
        .query(
            "UPDATE armies SET count = count - ? WHERE home_id = ? AND village_id = ? AND unit_id = ? AND "
            "level = ? AND count >= ?")
        .bind(1, group.count)
        .bind(2, home)
        .bind(3, village)
        .bind(4, group.unit)
        .bind(5, group.level)
        .bind(6, group.count)
        .run();
    // Read before the DELETE below, whose own row count would replace this one.
    if (context_.db.changes() != 1) return false;
    context_.db.query("DELETE FROM armies WHERE home_id = ? AND village_id = ? AND count <= 0")
        .bind(1, home)
        .bind(2, village)
        .run();
    return true;
}

bool Armies::takeAll(int home, int village, const std::vector<ArmyGroup>& groups) {
    // Groups taken before a refusal are not put back here; undoing them is left to the caller's
    // rollback.
    for (const ArmyGroup& group : groups) {
        if (!take(home, village, group)) return context_.refuse(notices::kNotEnoughTroops);
    }
    return true;
}

void Armies::kill(const StandingArmy& army, int dead) {
    if (dead <= 0) return;
    // Capped at the group's size, since take() refuses more than stands there: 12 dead of 10 takes
    // 10.
    take(army.home, army.village, {army.unit, dead < army.count ? dead : army.count, army.level});
}

std::vector<StandingArmy> Armies::standingIn(int village) const {
    std::vector<StandingArmy> armies;
    Query query = context_.db.query(
        "SELECT player_id, home_id, village_id, unit_id, level, count FROM armies WHERE village_id = ? AND "
        "count > 0 ORDER BY home_id, unit_id, level");
    query.bind(1, village);
    while (query.step()) {
        armies.push_back({query.integer(0), query.integer(1), query.integer(2), query.integer(3),
                          query.integer(4), query.integer(5)});
    }
    return armies;
}

int Armies::countAtHome(int home, int unit) const {
    Query query = context_.db.query(
        "SELECT SUM(count) FROM armies WHERE home_id = ? AND village_id = ? AND unit_id = ?");
    query.bind(1, home).bind(2, home).bind(3, unit);
    return query.step() ? query.integer(0) : 0;
}

int Armies::countIn(int village, int unit) const {
    Query query = context_.db.query("SELECT SUM(count) FROM armies WHERE village_id = ? AND unit_id = ?");
    query.bind(1, village).bind(2, unit);
    return query.step() ? query.integer(0) : 0;
}

int Armies::slowestSpeed(const std::vector<ArmyGroup>& groups) const {
    int slowest = INT_MAX;
    for (const ArmyGroup& group : groups) {
        const UnitType* unit = context_.catalog.unit(group.unit);
        // A unit the catalog does not know counts as speed 1, as does an empty list below.
        int speed = unit ? unit->speed : 1;
        if (speed < slowest) slowest = speed;
    }
    return slowest == INT_MAX ? 1 : slowest;
}

}  // namespace server
