/*
 * Answers small questions about villages and players, each with its own query, and works out the
 * travel time between two villages. Nothing is cached, so an answer reflects the database at the
 * moment of the call. Unknown ids are not errors: they give an empty or zero result that callers
 * must test for.
 */
#include "server/Villages.h"

#include "rules/Travel.h"
#include "server/Database.h"
#include "server/GameTime.h"

namespace server {

std::optional<VillageRow> Villages::find(int village) const {
    Query query = context_.db.query("SELECT id, player_id, parent_id, name, x, y FROM villages WHERE id = ?");
    query.bind(1, village);
    if (!query.step()) return std::nullopt;
    // The columns fill VillageRow by position, so the SELECT list and the struct's fields must
    // keep the same order.
    return VillageRow{query.integer(0), query.integer(1), query.integer(2),
                      query.text(3),    query.integer(4), query.integer(5)};
}

// Returns 0 for an unknown village.
int Villages::owner(int village) const {
    Query query = context_.db.query("SELECT player_id FROM villages WHERE id = ?");
    query.bind(1, village);
    return query.step() ? query.integer(0) : 0;
}

std::vector<int> Villages::ofPlayer(int player) const {
    std::vector<int> villages;
    Query query = context_.db.query("SELECT id FROM villages WHERE player_id = ? ORDER BY id");
    query.bind(1, player);
    while (query.step()) villages.push_back(query.integer(0));
    return villages;
}

// Looks only for a village on the square; whether the square lies on the map is for the caller to
// check.
bool Villages::squareFree(int x, int y) const {
    Query query = context_.db.query("SELECT 1 FROM villages WHERE x = ? AND y = ?");
    query.bind(1, x).bind(2, y);
    return !query.step();
}

bool Villages::playerExists(int player) const {
    Query query = context_.db.query("SELECT 1 FROM players WHERE id = ?");
    query.bind(1, player);
    return query.step();
}

std::string Villages::playerName(int player) const {
    Query query = context_.db.query("SELECT name FROM players WHERE id = ?");
    query.bind(1, player);
    // An unknown player gives an empty name.
    return query.step() ? query.text(0) : std::string();
}

int Villages::allianceOf(int player) const {
    Query query = context_.db.query("SELECT alliance_id FROM players WHERE id = ?");
    query.bind(1, player);
    return query.step() ? query.integer(0) : 0;
}

int64_t Villages::travelTime(const VillageRow& from, const VillageRow& to, int speed) const {
    int seconds = rules::travelSeconds(static_cast<float>(from.x), static_cast<float>(from.y),
                                       static_cast<float>(to.x), static_cast<float>(to.y), speed);
    // The world's time scaling is already in the result, so callers must not apply it again.
    return context_.time.scaled(seconds);
}

}  // namespace server
