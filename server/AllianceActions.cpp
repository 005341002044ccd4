/*
 * Carries out what a player, the actor, does with alliances: founding, editing, inviting, asking
 * to join, accepting, expelling and leaving. Membership is the alliance_id in the player's row,
 * with 0 for none, and founder_id in the alliance's row decides who may manage it. Invitations and
 * applications share the requests table, told apart by its invite column, and both end in accept,
 * which hands over to join. Each action makes its checks before its first write, and a failed
 * check returns false through a refusal.
 */
#include "server/AllianceActions.h"

#include "server/Database.h"
#include "server/Notice.h"
#include "server/TextRules.h"
#include "server/Villages.h"

namespace server {

// Gives 0 when the alliance has no row, which accept and requestToJoin use as their test that it
// still exists.
int AllianceActions::founderOf(WorldContext& context, int alliance) {
    Query query = context.db.query("SELECT founder_id FROM alliances WHERE id = ?");
    query.bind(1, alliance);
    return query.step() ? query.integer(0) : 0;
}

int AllianceActions::founderOfAllianceOf(WorldContext& context, int player) {
    int alliance = Villages(context).allianceOf(player);
    return alliance == 0 ? 0 : founderOf(context, alliance);
}

// The name is checked first and a failure stops there, so the notice speaks of the first text that
// failed.
bool AllianceActions::validTexts(const std::string& name, const std::string& description) const {
    return TextRules::name(name, 1, TextRules::kNameMax, context_.notice) &&
           TextRules::freeText(description, TextRules::kTextMax, "description", context_.notice);
}

// `except` lets an alliance keep its own name when only its description changes; create passes 0,
// the number that stands for no alliance.
bool AllianceActions::nameFree(const std::string& name, int except) const {
    Query query = context_.db.query("SELECT 1 FROM alliances WHERE name = ? AND id <> ?");
    query.bind(1, name).bind(2, except);
    return !query.step() || context_.refuse(notices::kNameTaken);
}

// Callers must first check that the player is in no alliance, as the old membership is overwritten
// unasked. The joining time decides the succession in leave. All the player's open requests go,
// including the one just accepted and those concerning other alliances.
void AllianceActions::join(int player, int alliance) {
    context_.db.query("UPDATE players SET alliance_id = ?, joined_at = ? WHERE id = ?")
        .bind(1, alliance)
        .bind(2, context_.now)
        .bind(3, player)
        .run();
    context_.db.query("DELETE FROM requests WHERE player_id = ?").bind(1, player).run();
}

bool AllianceActions::create(const std::string& name, const std::string& description) {
    if (!validTexts(name, description)) return false;
    if (Villages(context_).allianceOf(actor_) != 0) return context_.refuse(notices::kInAnAlliance);
    if (!nameFree(name, 0)) return false;
    if (!context_.db
             .query("INSERT INTO alliances (name, description, founder_id, created_at) VALUES (?, ?, ?, ?)")
             .bind(1, name)
             .bind(2, description)
             .bind(3, actor_)
             .bind(4, context_.now)
             .run()) {
        return false;  // a failed statement fails the whole request, refused or not
    }
    // The new id has to be read before another insert replaces it. The founder joins like any
    // member, so an alliance starts with one.
    join(actor_, static_cast<int>(context_.db.lastInsertId()));
    return true;
}

bool AllianceActions::update(int alliance, const std::string& name, const std::string& description) {
    if (founderOf(context_, alliance) != actor_) return context_.refuse(notices::kNotFounder);
    if (!validTexts(name, description) || !nameFree(name, alliance)) return false;
    return context_.db.query("UPDATE alliances SET name = ?, description = ? WHERE id = ?")
        .bind(1, name)
        .bind(2, description)
        .bind(3, alliance)
        .run();
}

bool AllianceActions::invite(int alliance, int player) {
    Villages villages(context_);
    if (founderOf(context_, alliance) != actor_) return context_.refuse(notices::kNotFounder);
    if (!villages.playerExists(player)) return context_.refuse(notices::kNoSuchPlayer);
    // Only membership of this same alliance refuses; a member of another one can be invited, but
    // accept turns them down until they have left it.
    if (villages.allianceOf(player) == alliance) return context_.refuse("That player is a member already.");
    context_.db
        .query(
            "INSERT OR IGNORE INTO requests (player_id, alliance_id, invite, created_at) VALUES (?, ?, 1, ?)")
        .bind(1, player)
        .bind(2, alliance)
        .bind(3, context_.now)
        .run();
    // An ignored insert changes no row, so a count of 0 means the request was already there.
    return context_.db.changes() == 1 || context_.refuse("That player is invited already.");
}

// The side that did not make the request has to accept it: the invited player for an invitation
// (invite 1), the founder for an application (invite 0).
bool AllianceActions::accept(int request) {
    Query query = context_.db.query("SELECT player_id, alliance_id, invite FROM requests WHERE id = ?");
    query.bind(1, request);
    if (!query.step()) return context_.refuse("That request is gone.");
    int player = query.integer(0);
    int alliance = query.integer(1);
    bool invitation = query.integer(2) == 1;
    int founder = founderOf(context_, alliance);
    if (founder == 0) return context_.refuse(notices::kAllianceGone);
    if (invitation && player != actor_) return context_.refuse("That invitation is not yours.");
    if (!invitation && founder != actor_) return context_.refuse(notices::kNotFounder);
    // Needed although join clears a player's requests, because invite can add a new one while the
    // player belongs to another alliance.
    if (Villages(context_).allianceOf(player) != 0)
        return context_.refuse(player == actor_ ? notices::kInAnAlliance
                                                : "That player is in an alliance already.");
    join(player, alliance);
    return true;
}

bool AllianceActions::requestToJoin(int alliance) {
    if (founderOf(context_, alliance) == 0) return context_.refuse(notices::kAllianceGone);
    if (Villages(context_).allianceOf(actor_) != 0) return context_.refuse(notices::kInAnAlliance);
    context_.db
        .query(
            "INSERT OR IGNORE INTO requests (player_id, alliance_id, invite, created_at) VALUES (?, ?, 0, ?)")
        .bind(1, actor_)
        .bind(2, alliance)
        .bind(3, context_.now)
        .run();
    return context_.db.changes() == 1 || context_.refuse("You have asked to join already.");
}

// Matching the alliance as well as the player leaves the row alone if the player is not in that
// alliance.
void AllianceActions::dropMember(int player, int alliance) {
    context_.db.query("UPDATE players SET alliance_id = 0, joined_at = 0 WHERE id = ? AND alliance_id = ?")
        .bind(1, player)
        .bind(2, alliance)
        .run();
}

bool AllianceActions::kick(int player) {
    int alliance = Villages(context_).allianceOf(player);
    if (alliance == 0) return context_.refuse(notices::kPlayerInNoAlliance);
    if (founderOf(context_, alliance) != actor_) return context_.refuse(notices::kNotFounder);
    // Expelling picks no successor, so a founder has to go through leave, which does.
    if (player == actor_) return context_.refuse("You cannot expel yourself; leave the alliance instead.");
    dropMember(player, alliance);
    return true;
}

bool AllianceActions::leave() {
    int alliance = Villages(context_).allianceOf(actor_);
    if (alliance == 0) return context_.refuse(notices::kInNoAlliance);
    // The founder must be out before the heir is looked up, or the query could pick the one who is
    // leaving.
    dropMember(actor_, alliance);
    if (founderOf(context_, alliance) != actor_) return true;
    // The longest-standing member inherits, and the lower id wins a tie: of player 9 and player 4,
    // both joined at 200, player 4 becomes founder.
    Query heir =
        context_.db.query("SELECT id FROM players WHERE alliance_id = ? ORDER BY joined_at, id LIMIT 1");
    heir.bind(1, alliance);
    if (heir.step()) {
        context_.db.query("UPDATE alliances SET founder_id = ? WHERE id = ?")
            .bind(1, heir.integer(0))
            .bind(2, alliance)
            .run();
        return true;
    }
    // With no member left the alliance is dissolved, and its requests and posts go with it.
    context_.db.query("DELETE FROM alliances WHERE id = ?").bind(1, alliance).run();
    context_.db.query("DELETE FROM requests WHERE alliance_id = ?").bind(1, alliance).run();
    // Also removes posts whose parent belongs to the alliance, whatever alliance_id they carry
    // themselves; one statement does both, so the parents are still there for the subquery to
    // find.
    context_.db
        .query(
            "DELETE FROM posts WHERE alliance_id = ?1 OR parent_id IN (SELECT id FROM posts WHERE "
            "alliance_id = ?1)")
        .bind(1, alliance)
        .run();
    return true;
}

}  // namespace server
