#pragma once
// The two forum answers: the threads of one forum (0 the public one,
// otherwise an alliance's), most recent activity first, and the posts of one
// thread, opening post first.

#include <string>

#include "server/WorldContext.h"

namespace server {

class ForumDocument {
  public:
    static std::string threads(WorldContext& context, int alliance);
    static std::string posts(WorldContext& context, int thread);
};

}  // namespace server
