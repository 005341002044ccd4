#pragma once
// Writing to the forum: a new thread in the public forum (alliance 0) or in
// the writer's own alliance's forum, or a reply to a thread the writer may
// read.

#include <string>

#include "server/WorldContext.h"

namespace server {

class ForumActions {
  public:
    ForumActions(WorldContext& context, int actor) : context_(context), actor_(actor) {}

    bool newThread(int alliance, const std::string& title, const std::string& text);
    bool reply(int thread, const std::string& title, const std::string& text);

    // Whether the player may read and write the forum of `alliance`.
    static bool mayUseForum(WorldContext& context, int player, int alliance);
    // The forum a thread belongs to, -1 when there is no such thread.
    static int forumOfThread(WorldContext& context, int thread);

  private:
    // Whether the actor may write to the forum; refuses when not.
    bool mayWrite(int forum) const;

    WorldContext& context_;
    int actor_;
};

}  // namespace server
