/*
 * Stores a movement as one row of the movements table, reads it back by id and deletes it. No
 * transaction is opened here and a failed write is not reported, so a caller whose steps must
 * stand or fall together opens one around them.
 */
#include "server/Movements.h"

#include "server/Database.h"

namespace server {

// movement.id is left out of the statement, so a value set there has no effect on the stored row.
void Movements::create(const MovementRow& movement) {
    context_.db
        .query(
            "INSERT INTO movements (type, from_id, target_id, home_id, player_id, units, wood, stone, iron, "
            "crop, start, end) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, movement.type)
        .bind(2, movement.from)
        .bind(3, movement.target)
        .bind(4, movement.home)
        .bind(5, movement.player)
        .bind(6, movement.units)
        .bind(7, movement.cargo[0])
        .bind(8, movement.cargo[1])
        .bind(9, movement.cargo[2])
        .bind(10, movement.cargo[3])
        .bind(11, movement.start)
        .bind(12, movement.end)
        .run();
}

std::optional<MovementRow> Movements::find(int64_t id) const {
    Query query = context_.db.query(
        "SELECT id, type, from_id, target_id, home_id, player_id, units, wood, stone, iron, crop, start, end "
        "FROM movements WHERE id = ?");
    query.bind(1, id);
    if (!query.step()) return std::nullopt;
    MovementRow row;
    row.id = query.int64(0);
    row.type = query.integer(1);
    row.from = query.integer(2);
    row.target = query.integer(3);
    row.home = query.integer(4);
    row.player = query.integer(5);
    row.units = query.text(6);
    // The goods follow units in cargo order: cargo[0] is column 7 and cargo[3] column 10, so start
    // is read from 11.
    for (int resource = 0; resource < 4; ++resource) row.cargo[resource] = query.int64(7 + resource);
    row.start = query.int64(11);
    row.end = query.int64(12);
    return row;
}

void Movements::remove(int64_t id) {
    context_.db.query("DELETE FROM movements WHERE id = ?").bind(1, id).run();
}

}  // namespace server
