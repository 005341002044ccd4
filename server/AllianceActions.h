#pragma once
// Alliances: founding one under a unique name, the founder's editing,
// inviting and expelling, invitations and join requests and their
// acceptance, and leaving. A founder who leaves hands the alliance to its
// longest-standing member, or dissolves it when alone.

#include <string>

#include "server/Database.h"
#include "server/WorldContext.h"

namespace server {

class AllianceActions {
  public:
    // Alliance actions touch other players' membership: they take turns.
    AllianceActions(WorldContext& context, int actor) : context_(context), actor_(actor) {
        context_.db.lock(Database::Concern::Alliances);
    }

    bool create(const std::string& name, const std::string& description);
    bool update(int alliance, const std::string& name, const std::string& description);
    bool invite(int alliance, int player);
    // Accepts an invitation to the actor, or (as founder) a join request.
    bool accept(int request);
    bool requestToJoin(int alliance);
    bool kick(int player);
    bool leave();

    // The founder of the alliance `player` belongs to, 0 when none.
    static int founderOfAllianceOf(WorldContext& context, int player);
    static int founderOf(WorldContext& context, int alliance);

  private:
    bool validTexts(const std::string& name, const std::string& description) const;
    bool nameFree(const std::string& name, int except) const;
    void join(int player, int alliance);
    void dropMember(int player, int alliance);

    WorldContext& context_;
    int actor_;
};

}  // namespace server
