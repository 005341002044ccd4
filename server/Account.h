#pragma once
// A player's account: gold and the end times of the seven boosts.

#include <cstdint>

#include "rules/Economy.h"
#include "server/WorldContext.h"

namespace server {

class Account {
  public:
    Account(WorldContext& context, int player) : context_(context), player_(player) {}

    int64_t golds() const;
    // Takes `amount` gold; false, taking nothing, when there is not enough
    // ("Not enough gold.").
    bool spendGold(int64_t amount);
    int64_t boostEnd(rules::Boost boost) const;
    bool boostActive(rules::Boost boost, int64_t time) const { return boostEnd(boost) > time; }
    void setBoostEnd(rules::Boost boost, int64_t end);

  private:
    WorldContext& context_;
    int player_;
};

}  // namespace server
