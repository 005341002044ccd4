#pragma once
// The protocol: every request path the client sends, routed to its action
// and answered with the document the client expects. Game actions run in
// one write transaction and are answered with the acting player's state as
// it stands afterwards, refused or not; the player is the one named in the
// path, or for paths that name none, the owner of the object they name. The
// answer to a refused action also carries "notice": the reason, in the
// game's words (see Notice).
//
// Only that player's bearer token (server/Credentials.h) acts for him, reads
// his state or an alliance forum he belongs to: a request without it is
// answered 401 and changes nothing. What names no player (the names list,
// the world, the public forum) and registration are open to anyone.
//
// Every answer with a player's state carries its validator as the ETag
// (StateDocument::validator). A read of the state that names the current
// one in If-None-Match is answered 304 without a body, and the document is
// not even written then; an action is always answered in full.

#include <functional>
#include <string>
#include <string_view>

#include "server/Router.h"
#include "server/WorldContext.h"

namespace server {

class World;

class GameService {
  public:
    explicit GameService(World& world);

    // The answer to a GET of `target` (the raw request target) sent with
    // the values of its Authorization and If-None-Match headers (empty
    // when it had none).
    Answer handle(std::string_view target, std::string_view authorization = {},
                  std::string_view ifNoneMatch = {});

  private:
    using Action = std::function<bool(WorldContext&, int actor)>;
    // Who owns the object a path names, 0 when nobody does, and what the
    // player is told then ("That report is gone.").
    struct Owner {
        std::function<int(WorldContext&)> of;
        const char* gone;
    };
    static Owner ownerOfVillage(int village);
    static Owner ownerOfBuilding(int building);
    static Owner ownerOfReport(int report);
    static Owner ownerOfAlliance(int alliance);  // its founder
    static Owner ownerOfAllianceOf(int player);  // the founder of the player's alliance

    void addStartRoutes();
    void addVillageRoutes();
    void addMilitaryRoutes();
    void addMarketRoutes();
    void addMailRoutes();
    void addAllianceRoutes();
    void addForumRoutes();

    // An action of the player named in the path.
    Answer playerAction(const RouteArgs& args, int player, bool withMap, const Action& action);
    // An action whose player owns what it names; with no such owner the
    // action is refused and the answer carries only the time and the notice.
    Answer objectAction(const RouteArgs& args, const Owner& owner, bool withMap, const Action& action);
    Answer messageAction(const RouteArgs& args, int message, int named, bool deleting);

    Answer names();
    Answer registration(const std::string& name, const std::string& code);
    Answer worldMap();
    // The state of the player whose token the request carried and named;
    // 304 when the request's If-None-Match names its validator.
    Answer ownState(const RouteArgs& args, int player);
    // `notice` is the reason the action before it was refused, "" when it
    // was taken; so for the answers below.
    Answer stateOf(int player, int64_t atLeast, bool withMap, const std::string& notice);
    Answer timeOnly(int64_t time, const std::string& notice);
    // A forum's lists; an alliance's forum only for its members' tokens.
    Answer forumThreads(std::string_view credential, int alliance, int64_t atLeast,
                        const std::string& notice = {});
    Answer forumPosts(std::string_view credential, int thread, int64_t atLeast,
                      const std::string& notice = {});
    Answer forumPost(const RouteArgs& args);
    static Answer failed();
    static Answer unauthorized();

    World& world_;
    Router router_;
};

}  // namespace server
