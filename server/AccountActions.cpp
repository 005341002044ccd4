#include "server/AccountActions.h"

#include "server/Database.h"
#include "server/Rankings.h"
#include "server/TextRules.h"
#include "server/VillageFactory.h"

namespace server {

int AccountActions::registerPlayer(const std::string& name, const std::string& code) {
    if (!TextRules::name(name, TextRules::kPlayerNameMin, TextRules::kPlayerNameMax)) return 0;
    if (!TextRules::name(code, 0, TextRules::kCodeMax)) return 0;
    Query taken = context_.db.query("SELECT 1 FROM players WHERE name = ?");
    taken.bind(1, name);
    if (taken.step()) return 0;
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
