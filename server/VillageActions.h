#pragma once
// Founding a new village with settlers and renaming one.

#include <string>

#include "server/WorldContext.h"

namespace server {

class VillageActions {
  public:
    VillageActions(WorldContext& context, int actor) : context_(context), actor_(actor) {}

    // Costs kFoundingCost of each resource and kSettlersToFound settlers
    // standing at home in `village`; (x, y) must be a free square of the map.
    bool found(int village, int x, int y);
    bool rename(int village, const std::string& name);

  private:
    WorldContext& context_;
    int actor_;
};

}  // namespace server
