#include "server/AccountActions.h"

#include "rules/Winners.h"
#include "server/Database.h"
#include "server/Rankings.h"
#include "server/TextRules.h"
#include "server/VillageFactory.h"

namespace server {

int AccountActions::registerPlayer(const std::string& name, const std::string& code) {
    if (!TextRules::name(name, TextRules::kPlayerNameMin, TextRules::kPlayerNameMax)) return 0;
    if (!TextRules::name(code, 0, TextRules::kCodeMax)) return 0;
    // A taken name answered with its own code is the same registration sent
    // again, typically after its answer was lost: it gets the same player,
    // so the account is not orphaned. The world's own player has no code a
    // client could have chosen and is never handed out.
    Query taken = context_.db.query("SELECT id, code FROM players WHERE name = ?");
    taken.bind(1, name);
    if (taken.step()) {
        int existing = taken.integer(0);
        return existing != rules::kWorldPlayer && taken.text(1) == code ? existing : 0;
    }
    if (!context_.db.query("INSERT INTO players (name, code, golds, created_at) VALUES (?, ?, ?, ?)")
             .bind(1, name)
             .bind(2, code)
             .bind(3, kStartingGolds)
             .bind(4, context_.now)
             .run()) {
        return 0;
    }
    int player = static_cast<int>(context_.db.lastInsertId());
    VillageFactory factory(context_);
    auto [x, y] = factory.freeSquareNearCentre(player);
    const int64_t stock = kStartingStock;
    if (factory.create(player, 0, name + "'s village", x, y, {stock, stock, stock, stock}) == 0) return 0;
    return player;
}

bool AccountActions::claim(int player, const std::string& kind, int amount) {
    return Rankings(context_).claim(player, rules::rankingFromName(kind), amount);
}

}  // namespace server
