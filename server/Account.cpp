/*
 * Keeps one player's gold and boost end times in that player's row of the players table. Nothing
 * is cached in the object: each call runs its own statement, so a read sees what earlier calls
 * wrote. Reads and writes of a boost share one lookup that picks the statement, and the player id
 * and the values are bound to it.
 */
#include "server/Account.h"

#include "server/Database.h"
#include "server/Notice.h"

namespace server {

namespace {

// Column names are fixed texts chosen here, never taken from a request.
const char* boostQuery(rules::Boost boost, bool write) {
    switch (boost) {
        case rules::Boost::Wood:
            return write ? "UPDATE players SET wood_end = ? WHERE id = ?"
                         : "SELECT wood_end FROM players WHERE id = ?";
        case rules::Boost::Stone:
            return write ? "UPDATE players SET stone_end = ? WHERE id = ?"
                         : "SELECT stone_end FROM players WHERE id = ?";
        case rules::Boost::Iron:
            return write ? "UPDATE players SET iron_end = ? WHERE id = ?"
                         : "SELECT iron_end FROM players WHERE id = ?";
        case rules::Boost::Crop:
            return write ? "UPDATE players SET crop_end = ? WHERE id = ?"
                         : "SELECT crop_end FROM players WHERE id = ?";
        case rules::Boost::Plus:
            return write ? "UPDATE players SET plus_end = ? WHERE id = ?"
                         : "SELECT plus_end FROM players WHERE id = ?";
        case rules::Boost::Shield:
            return write ? "UPDATE players SET shield_end = ? WHERE id = ?"
                         : "SELECT shield_end FROM players WHERE id = ?";
        case rules::Boost::Training:
            return write ? "UPDATE players SET training_end = ? WHERE id = ?"
                         : "SELECT training_end FROM players WHERE id = ?";
        case rules::Boost::None:
            break;
    }
    // Reached for None, which has no column; both callers test for null before they run anything.
    return nullptr;
}

}  // namespace

int64_t Account::golds() const {
    Query query = context_.db.query("SELECT golds FROM players WHERE id = ?");
    query.bind(1, player_);
    return query.step() ? query.int64(0) : 0;
}

bool Account::spendGold(int64_t amount) {
    // A negative amount would pass the balance test below and add gold instead of taking it.
    if (amount < 0) return context_.refuse("A price cannot be below zero.");
    // Test and deduction are one statement, so the balance cannot drop below zero: with 30 gold
    // and a price of 50 no row matches, the change count is 0 and the gold stays 30.
    context_.db.query("UPDATE players SET golds = golds - ?1 WHERE id = ?2 AND golds >= ?1")
        .bind(1, amount)
        .bind(2, player_)
        .run();
    return context_.db.changes() == 1 || context_.refuse(notices::kNotEnoughGold);
}

// An unknown player or None gives 0, which boostActive treats as ended for a time of 0 or later.
int64_t Account::boostEnd(rules::Boost boost) const {
    const char* sql = boostQuery(boost, false);
    if (!sql) return 0;
    Query query = context_.db.query(sql);
    query.bind(1, player_);
    return query.step() ? query.int64(0) : 0;
}

// Replaces the stored end rather than adding to it; None is ignored.
void Account::setBoostEnd(rules::Boost boost, int64_t end) {
    const char* sql = boostQuery(boost, true);
    if (sql) context_.db.query(sql).bind(1, end).bind(2, player_).run();
}

}  // namespace server
