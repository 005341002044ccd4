#pragma once
// The two forum answers: the threads of one forum (0 the public one,
// otherwise an alliance's), most recent activity first, and the posts of one
// thread, opening post first. Each carries `notice` too, unless it is empty:
// the reason a post that the answer follows was refused.

#include <string>
#include <string_view>

#include "server/WorldContext.h"

namespace server {

class ForumDocument {
  public:
    static std::string threads(WorldContext& context, int alliance, std::string_view notice = {});
    static std::string posts(WorldContext& context, int thread, std::string_view notice = {});
};

}  // namespace server
