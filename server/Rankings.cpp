/*
 * Files points under a player's running total and under a row for the period, kind and player,
 * then ranks those rows to find winners and pay prizes. The period number ties the steps together:
 * points are filed by the time passed in, while a claim looks only at the period of the context's
 * current time. The row's claimed flag keeps a prize from being paid twice.
 */
#include "server/Rankings.h"

#include "server/Database.h"
#include "server/GameTime.h"
#include "server/Notice.h"
#include "server/WorldSchema.h"

namespace server {

int64_t Rankings::period(int64_t time) const {
    int64_t length = context_.time.scaled(rules::kPeriodSeconds);
    int64_t elapsed = time - WorldSchema::createdAt(context_.db);
    // Avoids dividing by zero and puts times up to the creation in period 0; past that, length 100
    // and elapsed 250 give period 2.
    if (length <= 0 || elapsed <= 0) return 0;
    return elapsed / length;
}

void Rankings::add(int player, rules::Ranking kind, int64_t points, int64_t time) {
    if (points <= 0 || kind == rules::Ranking::None) return;
    const char* total =
        kind == rules::Ranking::Attack    ? "UPDATE players SET attacking = attacking + ? WHERE id = ?"
        : kind == rules::Ranking::Defence ? "UPDATE players SET defending = defending + ? WHERE id = ?"
                                          : "UPDATE players SET robbing = robbing + ? WHERE id = ?";
    context_.db.query(total).bind(1, points).bind(2, player).run();
    // The first points of a period insert the row and later ones add to it, so 30 then 20 leave
    // 50; the claimed flag is left as it stands.
    context_.db
        .query(
            "INSERT INTO period_points (period, player_id, kind, points) VALUES (?, ?, ?, ?) "
            "ON CONFLICT(period, kind, player_id) DO UPDATE SET points = period_points.points + excluded.points")
        .bind(1, period(time))
        .bind(2, player)
        .bind(3, static_cast<int>(kind))
        .bind(4, points)
        .run();
}

std::vector<WinnerPlace> Rankings::winners(rules::Ranking kind, int64_t period) const {
    std::vector<WinnerPlace> places;
    // The world's player is excluded before the limit applies, so it uses up no place; equal
    // points go to the lower id, which keeps the order fixed.
    Query query = context_.db.query(
        "SELECT player_id, points, claimed FROM period_points WHERE period = ? AND kind = ? AND player_id <> "
        "? AND points > 0 ORDER BY points DESC, player_id ASC LIMIT ?");
    query.bind(1, period)
        .bind(2, static_cast<int>(kind))
        .bind(3, rules::kWorldPlayer)
        .bind(4, rules::kPlacesPerRanking);
    while (query.step()) places.push_back({query.integer(0), query.int64(1), query.integer(2) != 0});
    return places;
}

bool Rankings::claim(int player, rules::Ranking kind, int amount) {
    if (kind == rules::Ranking::None) return context_.refuse("There is no such ranking.");
    int64_t current = period(context_.now);
    std::vector<WinnerPlace> places = winners(kind, current);
    for (size_t place = 0; place < places.size(); ++place) {
        if (places[place].player != player) continue;
        int prize = rules::prizeForPlace(static_cast<int>(place));
        if (prize <= 0) break;
        if (places[place].claimed) return context_.refuse("That prize is claimed already.");
        // Places are ranked afresh on each claim, so an amount based on an older standing is
        // refused rather than paid.
        if (prize != amount)
            return context_.refuse("The prize of that place is " + std::to_string(prize) + " gold.");
        context_.db
            .query("UPDATE period_points SET claimed = 1 WHERE period = ? AND kind = ? AND player_id = ?")
            .bind(1, current)
            .bind(2, static_cast<int>(kind))
            .bind(3, player)
            .run();
        context_.db.query("UPDATE players SET golds = golds + ? WHERE id = ?")
            .bind(1, prize)
            .bind(2, player)
            .run();
        return true;
    }
    return context_.refuse("You hold no place among this period's winners.");
}

}  // namespace server
