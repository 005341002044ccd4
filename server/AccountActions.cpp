#include "server/AccountActions.h"

#include <optional>

#include "rules/Notices.h"
#include "rules/Winners.h"
#include "server/Credentials.h"
#include "server/Database.h"
#include "server/Notice.h"
#include "server/PlayerNames.h"
#include "server/Rankings.h"
#include "server/TextRules.h"
#include "server/VillageFactory.h"

namespace server {

AccountActions::Registration AccountActions::registerPlayer(const std::string& sentName,
                                                            const std::string& code) {
    std::optional<std::string> cleaned = PlayerNames::clean(sentName);
    if (!cleaned) {
        context_.refuse(PlayerNames::blank(sentName)
                            ? rules::notices::nameLength(TextRules::kPlayerNameMin, TextRules::kPlayerNameMax)
                            : TextRules::badCharacter("name"));
        return {};
    }
    if (!TextRules::name(*cleaned, TextRules::kPlayerNameMin, TextRules::kPlayerNameMax, context_.notice))
        return {};
    if (!TextRules::code(code, context_.notice)) return {};
    const std::string& name = *cleaned;
    // Names are compared and squares picked one registration at a time.
    context_.db.lock(Database::Concern::Registration);
    const std::string nameKey = PlayerNames::key(name);
    const std::string codeHash = Credentials::codeHash(code);
    // A name taken, also in another case or form, refuses the registration,
    // unless it is the same name answered with its own code: the same
    // registration sent again, typically after its answer was lost. It gets
    // the same player, so the account is not orphaned. Without a code there
    // is nothing to tell the first sender from anyone else, and the world's
    // own player has no code a client could have chosen: neither is ever
    // handed out.
    Query taken = context_.db.query("SELECT id, code, name FROM players WHERE name_key = ?");
    taken.bind(1, nameKey);
    bool nameTaken = false;
    while (taken.step()) {
        nameTaken = true;
        int existing = taken.integer(0);
        if (existing != rules::kWorldPlayer && !codeHash.empty() && taken.text(1) == codeHash &&
            taken.text(2) == name)
            return withToken(existing);
    }
    if (nameTaken) {
        context_.refuse(notices::kNameTaken);
        return {};
    }
    if (!context_.db
             .query("INSERT INTO players (name, name_key, code, golds, created_at) VALUES (?, ?, ?, ?, ?)")
             .bind(1, name)
             .bind(2, nameKey)
             .bind(3, codeHash)
             .bind(4, kStartingGolds)
             .bind(5, context_.now)
             .run()) {
        return {};  // a failed statement fails the whole request, refused or not
    }
    int player = static_cast<int>(context_.db.lastInsertId());
    VillageFactory factory(context_);
    auto [x, y] = factory.freeSquareNearCentre(player);
    const int64_t stock = kStartingStock;
    // The square may have been taken by a founding beside this change.
    if (factory.create(player, 0, name + "'s village", x, y, {stock, stock, stock, stock}) == 0) {
        context_.refuse("No square was free for the new village; try again.");
        return {};
    }
    return withToken(player);
}

AccountActions::Registration AccountActions::withToken(int player) {
    std::string token = Credentials::issue(context_, player);
    if (token.empty()) context_.refuse("No token could be made for the player; try again.");
    return {player, token};
}

bool AccountActions::claim(int player, const std::string& kind, int amount) {
    return Rankings(context_).claim(player, rules::rankingFromName(kind), amount);
}

}  // namespace server
