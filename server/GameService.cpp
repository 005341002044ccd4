/*
 * Maps request paths to reads and changes of the world and turns each outcome into an answer. A
 * player's change runs in one write, which checks the token's hash, settles who acts and runs the
 * action in a savepoint; a separate read then builds the document that goes back. A refusal under
 * the game's rules is still a normal answer with a notice in it, while error statuses are kept for
 * malformed lists, missing rights, unknown players and failed transactions. The helpers carry that
 * pattern, and the route tables only pick the helper, the acting player and the action.
 */
#include "server/GameService.h"

#include "server/AccountActions.h"
#include "server/AllianceActions.h"
#include "server/ArmyOrder.h"
#include "server/CommunityWriter.h"
#include "server/ConstructionActions.h"
#include "server/Credentials.h"
#include "server/Database.h"
#include "server/ForumActions.h"
#include "server/ForumDocument.h"
#include "server/JsonOut.h"
#include "server/MailActions.h"
#include "server/MarketActions.h"
#include "server/MilitaryActions.h"
#include "server/Notice.h"
#include "server/StateDocument.h"
#include "server/VillageActions.h"
#include "server/Villages.h"
#include "server/World.h"

namespace server {

namespace {

// Runs the action in a savepoint of its own: the notice of its refusal, or
// "" when it was taken.
std::string refusalOf(WorldContext& context, const std::function<bool()>& action) {
    // A successful action yields an empty string even if something was left in the notice, so
    // callers can take any text as a refusal.
    return World::attempt(context, action) ? std::string() : context.notice.text();
}

// Whether an If-None-Match value names `etag` (a quoted validator): "*",
// or one of its comma-separated entity tags, weak (W/"...") or strong
// alike, since a read is served whenever the two are equivalent. An entry
// that is no entity tag names nothing.
bool namesValidator(std::string_view ifNoneMatch, std::string_view etag) {
    // With the header W/"a", "b" and the validator "b", the first pass skips W/, compares "a" and
    // moves past the comma at index 5; the second skips the space and matches.
    size_t at = 0;
    while (at < ifNoneMatch.size()) {
        char next = ifNoneMatch[at];
        if (next == ' ' || next == '\t' || next == ',') {
            ++at;
            continue;
        }
        if (next == '*') return true;
        // The weak prefix is dropped from the header's tag only, so etag must be given in its
        // plain quoted form to match.
        if (ifNoneMatch.substr(at, 2) == "W/") at += 2;
        bool quoted = at < ifNoneMatch.size() && ifNoneMatch[at] == '"';
        // Looking for the closing quote first means a comma inside a tag, as in "a,b", does not
        // split it. An entry without both quotes gets npos here and is never compared.
        size_t close = quoted ? ifNoneMatch.find('"', at + 1) : std::string_view::npos;
        if (close != std::string_view::npos && ifNoneMatch.substr(at, close + 1 - at) == etag) return true;
        // On to the next entry: past the tag's closing quote, or past
        // whatever this entry is.
        size_t comma = ifNoneMatch.find(',', close == std::string_view::npos ? at : close);
        if (comma == std::string_view::npos) return false;
        at = comma + 1;
    }
    return false;
}

}  // namespace

// The lookup is deferred: objectAction calls it inside its write, so the owner it finds and the
// action that follows see the same state. The id is captured by value because the lookup runs
// after this function has returned.
GameService::Owner GameService::ownerOfVillage(int village) {
    return {[=](WorldContext& context) { return Villages(context).owner(village); }, notices::kNoSuchVillage};
}

GameService::Owner GameService::ownerOfBuilding(int building) {
    auto of = [=](WorldContext& context) {
        // The inner join finds no row when either the building or its village is missing. Both
        // cases give 0, which objectAction takes as an object that no one owns.
        Query query = context.db.query(
            "SELECT v.player_id FROM buildings b JOIN villages v ON v.id = b.village_id WHERE b.id = ?");
        query.bind(1, building);
        return query.step() ? query.integer(0) : 0;
    };
    return {of, notices::kBuildingGone};
}

GameService::Owner GameService::ownerOfReport(int report) {
    auto of = [=](WorldContext& context) {
        Query query = context.db.query("SELECT player_id FROM reports WHERE id = ?");
        query.bind(1, report);
        return query.step() ? query.integer(0) : 0;
    };
    return {of, notices::kReportGone};
}

// An alliance counts as owned by its founder, so the routes built on this accept the founder's
// token and not that of an ordinary member.
GameService::Owner GameService::ownerOfAlliance(int alliance) {
    return {[=](WorldContext& context) { return AllianceActions::founderOf(context, alliance); },
            notices::kAllianceGone};
}

// For a request that names only a player: the one who may act is the founder of the alliance that
// player is in.
GameService::Owner GameService::ownerOfAllianceOf(int player) {
    return {[=](WorldContext& context) { return AllianceActions::founderOfAllianceOf(context, player); },
            notices::kPlayerInNoAlliance};
}

// The routes capture this object's address, so the service has to stay where it was built for as
// long as its router is in use.
GameService::GameService(World& world) : world_(world) {
    addStartRoutes();
    addVillageRoutes();
    addMilitaryRoutes();
    addMarketRoutes();
    addMailRoutes();
    addAllianceRoutes();
    addForumRoutes();
}

Answer GameService::handle(std::string_view target, std::string_view authorization,
                           std::string_view ifNoneMatch) {
    // Only the token's hash travels on: the routes compare it with the
    // world's, and the token itself goes nowhere.
    const std::string tokenHash = Credentials::tokenHashOf(authorization);
    return router_.route(target, tokenHash, ifNoneMatch);
}

// For a read or write that did not go through at all. An action that was refused does not end
// here, because its write still succeeds.
Answer GameService::failed() { return Answer::error(500, "the world could not be read or changed"); }

Answer GameService::unauthorized() {
    return Answer::error(401, "this request needs the bearer token of the player it acts for");
}

// The validator is worked out first, and the document only written when
// the request does not hold that state already: most polls find nothing
// new, and writing the document (with every player in it) is what costs.
Answer GameService::ownState(const RouteArgs& args, int player) {
    if (args.credential().empty()) return unauthorized();
    std::string body;
    std::string validator;
    bool allowed = false;
    bool held = false;
    // The callback returns nothing, so a wrong token does not make the read fail; it travels out
    // in allowed and is told apart from a failed read below.
    bool ok = world_.read([&](WorldContext& context) {
        allowed = Credentials::isPlayers(context, args.credential(), player);
        if (!allowed) return;
        StateDocument state(context, player);
        validator = state.validator();
        // The emptiness test is needed because "*" in the header matches whatever it is compared
        // with: without it, a state that has no validator would be answered as not modified.
        held = !validator.empty() && namesValidator(args.ifNoneMatch(), validator);
        if (!held) body = state.write(false);
    });
    if (!ok) return failed();
    if (!allowed) return unauthorized();
    if (held) return Answer::notModified(std::move(validator));
    // The validator and the body come from the same StateDocument in the same read, so the tag a
    // client sends back later describes the document it was given.
    return Answer::json(std::move(body)).with("ETag", std::move(validator));
}

// This checks no token, so callers must have settled that the requester is this player. They pass
// the time their write returned as atLeast, which ties the read to that write. The body is written
// whatever the client holds already, since it has to carry the notice.
Answer GameService::stateOf(int player, int64_t atLeast, bool withMap, const std::string& notice) {
    std::string body;
    std::string validator;
    bool known = true;
    bool ok = world_.read(
        [&](WorldContext& context) {
            known = Villages(context).playerExists(player);
            if (!known) return;
            StateDocument state(context, player);
            validator = state.validator();
            body = state.write(withMap, notice);
        },
        atLeast);
    if (!ok) return failed();
    if (!known) return Answer::error(404, "no such player");
    return Answer::json(std::move(body)).with("ETag", std::move(validator));
}

// The answer to an action on an object that no one owns: there is no acting player whose state
// could be sent, so only the time and the notice go out.
Answer GameService::timeOnly(int64_t time, const std::string& notice) {
    JsonOut out;
    out.startObject();
    out.timeMember("time", time);
    Notice::write(out, notice);
    out.endObject();
    return Answer::json(out.str());
}

Answer GameService::playerAction(const RouteArgs& args, int player, bool withMap, const Action& action) {
    // A request without a well-formed token is turned away before it costs
    // a write transaction.
    if (args.credential().empty()) return unauthorized();
    bool allowed = false;
    std::string notice;
    // The token is checked in the same write as the action, so the right to act cannot change
    // between the two. A refusal is kept in notice and not reported to the write, which therefore
    // still returns its time.
    auto time = world_.write([&](WorldContext& context) {
        allowed = Credentials::isPlayers(context, args.credential(), player);
        if (allowed) notice = refusalOf(context, [&] { return action(context, player); });
    });
    if (!time) return failed();
    if (!allowed) return unauthorized();
    // The state is read after the write has ended, so it shows the change if it was taken and the
    // unchanged state along with the reason if it was refused.
    return stateOf(player, *time, withMap, notice);
}

// An object that no one owns (gone, or never there) refuses the action for
// whoever asked; one that is another player's is not the caller's to touch.
Answer GameService::objectAction(const RouteArgs& args, const Owner& owner, bool withMap,
                                 const Action& action) {
    if (args.credential().empty()) return unauthorized();
    int actor = 0;
    bool allowed = false;
    std::string notice;
    auto time = world_.write([&](WorldContext& context) {
        // The caller is looked up before the object, so a token that belongs to no player gets the
        // same answer whether or not the object exists.
        int caller = Credentials::playerOf(context, args.credential());
        if (caller == 0) return;
        actor = owner.of(context);
        // Say the caller is player 5. A village of player 5 runs the action as 5; a village of
        // player 8 leaves allowed false and ends in a 401; a village that is not there gives an
        // actor of 0 or less, which is allowed but runs nothing and only sets the notice.
        allowed = actor <= 0 || actor == caller;
        if (actor <= 0) notice = owner.gone;
        if (actor > 0 && allowed) notice = refusalOf(context, [&] { return action(context, actor); });
    });
    if (!time) return failed();
    if (!allowed) return unauthorized();
    // A positive actor is the caller by now, so the state sent is the caller's own.
    return actor > 0 ? stateOf(actor, *time, withMap, notice) : timeOnly(*time, notice);
}

// Marking read and deleting name the message, and maybe its reader: the
// caller acts, and must be its sender or its receiver (and the player the
// path names, if it names one).
Answer GameService::messageAction(const RouteArgs& args, int message, int named, bool deleting) {
    if (args.credential().empty()) return unauthorized();
    int actor = 0;
    bool allowed = false;
    std::string notice;
    auto time = world_.write([&](WorldContext& context) {
        int caller = Credentials::playerOf(context, args.credential());
        // A named of 0 means the path gave no reader, so the token alone decides who acts.
        if (caller == 0 || (named != 0 && named != caller)) return;
        // Set before the message is looked up, so that a message already deleted is answered with
        // a notice and not with a 401. It is taken back below if the caller turns out to be
        // neither sender nor receiver.
        allowed = true;
        Query query = context.db.query("SELECT sender, receiver FROM messages WHERE id = ?");
        query.bind(1, message);
        if (!query.step()) {
            notice = notices::kMessageGone;
            return;
        }
        if (caller != query.integer(0) && caller != query.integer(1)) {
            allowed = false;
            return;
        }
        // Set only once the caller is known to be a party to the message. Where it stays 0,
        // because the message is gone, the answer is the time and the notice without a state.
        actor = caller;
        MailActions mail(context, actor);
        notice = refusalOf(
            context, [&] { return deleting ? mail.deleteMessage(message) : mail.markMessageRead(message); });
    });
    if (!time) return failed();
    if (!allowed) return unauthorized();
    return actor > 0 ? stateOf(actor, *time, false, notice) : timeOnly(*time, notice);
}

// Needs no token, so anyone can read the players' names. Their ids are left out and show only in
// the order of the list.
Answer GameService::names() {
    JsonOut out;
    bool ok = world_.read([&](WorldContext& context) {
        out.startArray();
        Query query = context.db.query("SELECT name FROM players ORDER BY id");
        while (query.step()) {
            out.startObject();
            out.member("name", query.text(0));
            out.endObject();
        }
        out.endArray();
    });
    return ok ? Answer::json(out.str()) : failed();
}

// Needs no token, since the caller has no player yet. The answer has the same shape either way: a
// taken registration carries the new id and its token, a refused one has id 0, no token and the
// notice.
Answer GameService::registration(const std::string& name, const std::string& code) {
    AccountActions::Registration registered;
    std::string notice;
    auto time = world_.write([&](WorldContext& context) {
        notice = refusalOf(context, [&] {
            registered = AccountActions(context).registerPlayer(name, code);
            // Both parts are required: a player without a token could never prove who they are, so
            // that outcome counts as a refusal and its savepoint is not kept.
            return registered.player != 0 && !registered.token.empty();
        });
    });
    if (!time) return failed();
    // An id may have been set before the registration was refused; clearing it keeps the answer
    // from naming a player without a token.
    if (registered.token.empty()) registered.player = 0;
    JsonOut out;
    out.startObject();
    out.timeMember("time", *time);
    out.key("player");
    out.startObject();
    out.member("id", registered.player);
    out.endObject();
    if (registered.player != 0) out.member("token", registered.token);
    Notice::write(out, notice);
    out.endObject();
    return Answer::json(out.str());
}

// Needs no token. The community writer adds its members straight to the object opened here, so its
// calls have to stay between startObject and endObject.
Answer GameService::worldMap() {
    JsonOut out;
    bool ok = world_.read([&](WorldContext& context) {
        out.startObject();
        out.timeMember("time", context.now);
        StateDocument::writeSpeed(out, context.time);
        CommunityWriter community(context, out);
        community.map();
        community.playersAndAlliances();
        out.endObject();
    });
    return ok ? Answer::json(out.str()) : failed();
}

void GameService::addStartRoutes() {
    router_.add("game/players", [this](const RouteArgs&) { return names(); });
    router_.add("game/register/{text}/{text}",
                [this](const RouteArgs& args) { return registration(args.text(2), args.text(3)); });
    router_.add("game/world", [this](const RouteArgs&) { return worldMap(); });
    // Argument positions count the path's segments from 0, fixed words included: in game/player/7
    // the player is number 2. Inserting a word into a path therefore shifts the positions its
    // handler must use.
    router_.add("game/player/{int}",
                [this](const RouteArgs& args) { return ownState(args, args.number(2)); });
    router_.add("player/claim/{int}/{text}/{int}", [this](const RouteArgs& args) {
        // The action runs before playerAction returns, so it may capture args by reference. The
        // outer handlers capture only this, because they are kept in the router long after this
        // function has ended.
        return playerAction(args, args.number(2), false, [&](WorldContext& context, int actor) {
            return AccountActions(context).claim(actor, args.text(3), args.number(4));
        });
    });
}

void GameService::addVillageRoutes() {
    router_.add("building/create/{int}/{int}/{int}/{int}", [this](const RouteArgs& args) {
        int village = args.number(2);
        // The village in the path decides who must be asking: the request needs the token of that
        // village's owner.
        return objectAction(args, ownerOfVillage(village), false, [&](WorldContext& context, int actor) {
            return ConstructionActions(context, actor)
                .create(village, args.number(3), args.number(4), args.number(5));
        });
    });
    router_.add("building/upgrade/{int}", [this](const RouteArgs& args) {
        int building = args.number(2);
        // The path names just the building, so its owner is reached through the village it stands
        // in.
        return objectAction(args, ownerOfBuilding(building), false, [=](WorldContext& context, int actor) {
            return ConstructionActions(context, actor).upgrade(building);
        });
    });
    router_.add("building/sell/{int}", [this](const RouteArgs& args) {
        int building = args.number(2);
        return objectAction(args, ownerOfBuilding(building), false, [=](WorldContext& context, int actor) {
            return ConstructionActions(context, actor).sell(building);
        });
    });
    router_.add("village/speedup/{int}", [this](const RouteArgs& args) {
        int village = args.number(2);
        return objectAction(args, ownerOfVillage(village), false, [=](WorldContext& context, int actor) {
            return ConstructionActions(context, actor).speedUp(village);
        });
    });
    router_.add("village/create/{int}/{int}/{int}", [this](const RouteArgs& args) {
        int village = args.number(2);
        // Founding and renaming a village pass true for withMap, so their answers carry the map as
        // well; the other actions leave it out.
        return objectAction(args, ownerOfVillage(village), true, [&](WorldContext& context, int actor) {
            return VillageActions(context, actor).found(village, args.number(3), args.number(4));
        });
    });
    router_.add("village/rename/{int}/{text}", [this](const RouteArgs& args) {
        int village = args.number(2);
        return objectAction(args, ownerOfVillage(village), true, [&](WorldContext& context, int actor) {
            return VillageActions(context, actor).rename(village, args.text(3));
        });
    });
}

void GameService::addMilitaryRoutes() {
    router_.add("village/research/{int}/{int}", [this](const RouteArgs& args) {
        int village = args.number(2);
        return objectAction(args, ownerOfVillage(village), false, [&](WorldContext& context, int actor) {
            return MilitaryActions(context, actor).research(village, args.number(3));
        });
    });
    router_.add("village/improve/{int}/{int}", [this](const RouteArgs& args) {
        int village = args.number(2);
        return objectAction(args, ownerOfVillage(village), false, [&](WorldContext& context, int actor) {
            return MilitaryActions(context, actor).improve(village, args.number(3));
        });
    });
    // The village is the last segment here, number 4, and not number 2 as in the other village
    // actions, so the positions cannot be copied from those.
    router_.add("training/create/{int}/{int}/{int}", [this](const RouteArgs& args) {
        int village = args.number(4);
        return objectAction(args, ownerOfVillage(village), false, [&](WorldContext& context, int actor) {
            return MilitaryActions(context, actor).train(args.number(2), args.number(3), village);
        });
    });
    router_.add("armies/send/{int}/{int}/{int}/{text}", [this](const RouteArgs& args) {
        // The list is parsed before the token is looked at, so a malformed one is a 400 for any
        // caller and costs no transaction. The parsed groups live in this handler, which outlasts
        // the action that refers to them.
        auto groups = ArmyOrder::parse(args.text(5));
        if (!groups) return Answer::error(400, "malformed unit list");
        int village = args.number(2);
        return objectAction(args, ownerOfVillage(village), false, [&](WorldContext& context, int actor) {
            return MilitaryActions(context, actor).send(village, args.number(3), args.number(4), *groups);
        });
    });
    router_.add("armies/return/{int}/{int}/{int}/{text}/{int}", [this](const RouteArgs& args) {
        auto groups = ArmyOrder::parse(args.text(5));
        if (!groups) return Answer::error(400, "malformed unit list");
        // The acting player is the last segment, number 6, and is checked against the token
        // directly; no village's owner is looked up for this route.
        return playerAction(args, args.number(6), false, [&](WorldContext& context, int actor) {
            return MilitaryActions(context, actor)
                .recall(args.number(2), args.number(3), args.number(4), *groups);
        });
    });
}

void GameService::addMarketRoutes() {
    router_.add("resources/buy/{int}/{text}/{int}", [this](const RouteArgs& args) {
        int village = args.number(2);
        return objectAction(args, ownerOfVillage(village), false, [&](WorldContext& context, int actor) {
            return MarketActions(context, actor).buy(village, args.text(3), args.number(4));
        });
    });
    router_.add("resources/exchange/{int}/{text}/{text}/{int}", [this](const RouteArgs& args) {
        int village = args.number(2);
        return objectAction(args, ownerOfVillage(village), false, [&](WorldContext& context, int actor) {
            return MarketActions(context, actor)
                .exchange(village, args.text(3), args.text(4), args.number(5));
        });
    });
    // Only the sending village, number 2, has to be the caller's. The second number goes to the
    // action unchecked by the route.
    router_.add("resources/send/{int}/{int}/{text}", [this](const RouteArgs& args) {
        auto amounts = ArmyOrder::parseShipment(args.text(4));
        if (!amounts) return Answer::error(400, "malformed resource amounts");
        int village = args.number(2);
        return objectAction(args, ownerOfVillage(village), false, [&](WorldContext& context, int actor) {
            return MarketActions(context, actor).send(village, args.number(3), *amounts);
        });
    });
    router_.add("products/item/{text}/{int}", [this](const RouteArgs& args) {
        // The purchase is made for a player and not for a village, so the player stands in the
        // path, after the item.
        return playerAction(args, args.number(3), false, [&](WorldContext& context, int actor) {
            return MarketActions(context, actor).buyBoost(args.text(2));
        });
    });
}

void GameService::addMailRoutes() {
    // Reading and deleting each have two paths that share one handler. The short form passes 0 for
    // the reader, and a long form that ends in 0 is treated the same way.
    router_.add("messages/read/{int}",
                [this](const RouteArgs& args) { return messageAction(args, args.number(2), 0, false); });
    router_.add("messages/read/{int}/{int}", [this](const RouteArgs& args) {
        return messageAction(args, args.number(2), args.number(3), false);
    });
    router_.add("messages/delete/{int}",
                [this](const RouteArgs& args) { return messageAction(args, args.number(2), 0, true); });
    router_.add("messages/delete/{int}/{int}", [this](const RouteArgs& args) {
        return messageAction(args, args.number(2), args.number(3), true);
    });
    router_.add("messages/create/{int}/{int}/{text}/{text}", [this](const RouteArgs& args) {
        // The sender is the player in the path, so a message cannot be sent in the name of anyone
        // but the token's holder.
        return playerAction(args, args.number(2), false, [&](WorldContext& context, int actor) {
            return MailActions(context, actor).send(args.number(3), args.text(4), args.text(5));
        });
    });
    router_.add("messages/alliance/{int}/{text}/{text}", [this](const RouteArgs& args) {
        return playerAction(args, args.number(2), false, [&](WorldContext& context, int actor) {
            return MailActions(context, actor).sendToAlliance(args.text(3), args.text(4));
        });
    });
    router_.add("reports/read/{int}", [this](const RouteArgs& args) {
        int report = args.number(2);
        // A report belongs to one player, so the ordinary owner check is enough; a message has two
        // parties and needs messageAction instead.
        return objectAction(args, ownerOfReport(report), false, [=](WorldContext& context, int actor) {
            return MailActions(context, actor).markReportRead(report);
        });
    });
    router_.add("reports/delete/{int}", [this](const RouteArgs& args) {
        int report = args.number(2);
        return objectAction(args, ownerOfReport(report), false, [=](WorldContext& context, int actor) {
            return MailActions(context, actor).deleteReport(report);
        });
    });
}

void GameService::addAllianceRoutes() {
    router_.add("alliances/create/{int}/{text}/{text}", [this](const RouteArgs& args) {
        return playerAction(args, args.number(2), false, [&](WorldContext& context, int actor) {
            return AllianceActions(context, actor).create(args.text(3), args.text(4));
        });
    });
    router_.add("alliances/update/{int}/{text}/{text}", [this](const RouteArgs& args) {
        int alliance = args.number(2);
        // The owner looked up is the founder, and the same holds for invitations below; a member
        // who is not the founder gets a 401.
        return objectAction(args, ownerOfAlliance(alliance), false, [&](WorldContext& context, int actor) {
            return AllianceActions(context, actor).update(alliance, args.text(3), args.text(4));
        });
    });
    router_.add("alliances/invite/{int}/{int}", [this](const RouteArgs& args) {
        int alliance = args.number(2);
        return objectAction(args, ownerOfAlliance(alliance), false, [&](WorldContext& context, int actor) {
            return AllianceActions(context, actor).invite(alliance, args.number(3));
        });
    });
    router_.add("alliances/accept/{int}/{int}", [this](const RouteArgs& args) {
        return playerAction(args, args.number(2), false, [&](WorldContext& context, int actor) {
            return AllianceActions(context, actor).accept(args.number(3));
        });
    });
    router_.add("alliances/request/{int}/{int}", [this](const RouteArgs& args) {
        // The acting player is number 3 here but number 2 in accept above. Swapping the two would
        // check the token against the wrong id.
        return playerAction(args, args.number(3), false, [&](WorldContext& context, int actor) {
            return AllianceActions(context, actor).requestToJoin(args.number(2));
        });
    });
    router_.add("alliances/kick/{int}", [this](const RouteArgs& args) {
        int player = args.number(2);
        // The path names the player to be removed, not the one who acts. The actor is that
        // player's founder, so the caller needs the founder's token, and a player in no alliance
        // gives a notice.
        return objectAction(args, ownerOfAllianceOf(player), false, [=](WorldContext& context, int actor) {
            return AllianceActions(context, actor).kick(player);
        });
    });
    router_.add("alliances/leave/{int}", [this](const RouteArgs& args) {
        return playerAction(args, args.number(2), false, [](WorldContext& context, int actor) {
            return AllianceActions(context, actor).leave();
        });
    });
}

namespace {

// Whether the caller may read the forum: anyone the public one (0), only
// members an alliance's. A forum of -1 (a thread that is not there) has
// nothing to show and nothing to hide.
bool mayRead(WorldContext& context, std::string_view credential, int forum) {
    // This also lets -1 through, which is what a thread id without a thread gives; the posts query
    // then finds no rows, and the answer is an empty list and not a 401.
    if (forum <= 0) return true;
    int caller = Credentials::playerOf(context, credential);
    return caller != 0 && ForumActions::mayUseForum(context, caller, forum);
}

}  // namespace

// An empty credential is not turned away at the start as elsewhere, because the public forum is
// readable without one. The right to read and the list come from the same read, so they cannot
// disagree.
Answer GameService::forumThreads(std::string_view credential, int alliance, int64_t atLeast,
                                 const std::string& notice) {
    std::string body;
    bool allowed = false;
    bool ok = world_.read(
        [&](WorldContext& context) {
            allowed = mayRead(context, credential, alliance);
            if (allowed) body = ForumDocument::threads(context, alliance, notice);
        },
        atLeast);
    if (!ok) return failed();
    if (!allowed) return unauthorized();
    return Answer::json(std::move(body));
}

Answer GameService::forumPosts(std::string_view credential, int thread, int64_t atLeast,
                               const std::string& notice) {
    std::string body;
    bool allowed = false;
    bool ok = world_.read(
        [&](WorldContext& context) {
            // The path names only the thread, so the forum whose membership counts has to be
            // looked up from the thread's row.
            allowed = mayRead(context, credential, ForumActions::forumOfThread(context, thread));
            if (allowed) body = ForumDocument::posts(context, thread, notice);
        },
        atLeast);
    if (!ok) return failed();
    if (!allowed) return unauthorized();
    return Answer::json(std::move(body));
}

// A new thread (thread 0) is answered with the threads of its forum, a
// reply with the posts of its thread, whether or not the post was taken.
Answer GameService::forumPost(const RouteArgs& args) {
    int player = args.number(1);
    int alliance = args.number(2);
    int thread = args.number(3);
    if (args.credential().empty()) return unauthorized();
    bool allowed = false;
    int forum = 0;
    std::string notice;
    auto time = world_.write([&](WorldContext& context) {
        allowed = Credentials::isPlayers(context, args.credential(), player);
        if (!allowed) return;
        ForumActions forumActions(context, player);
        notice = refusalOf(context, [&] {
            return thread == 0 ? forumActions.newThread(alliance, args.text(4), args.text(5))
                               : forumActions.reply(thread, args.text(4), args.text(5));
        });
        // Worked out again whether or not the post was taken, because it selects the page to
        // answer with.
        forum = thread == 0 ? alliance : ForumActions::forumOfThread(context, thread);
        // Reading a forum closed to the player would end in a 401 and lose the notice. If a member
        // of alliance 3 tries to open a thread in alliance 4, forum becomes -1 and the reason for
        // the refusal arrives with the public threads.
        if (!ForumActions::mayUseForum(context, player, forum)) forum = -1;
    });
    if (!time) return failed();
    if (!allowed) return unauthorized();
    // Covers a closed forum and a thread that is gone alike.
    if (forum < 0) return forumThreads(args.credential(), 0, *time, notice);
    return thread == 0 ? forumThreads(args.credential(), alliance, *time, notice)
                       : forumPosts(args.credential(), thread, *time, notice);
}

void GameService::addForumRoutes() {
    // Plain reads pass 0 as atLeast, since there is no earlier write they have to follow.
    router_.add("forum/alliance/{int}",
                [this](const RouteArgs& args) { return forumThreads(args.credential(), args.number(2), 0); });
    router_.add("forum/thread/{int}",
                [this](const RouteArgs& args) { return forumPosts(args.credential(), args.number(2), 0); });
    router_.add("forum/{int}/{int}/{int}/{text}/{text}",
                [this](const RouteArgs& args) { return forumPost(args); });
}

}  // namespace server
