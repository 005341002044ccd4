#pragma once
// Gold and resources: the market's packages, the exchange, shipments to the
// player's other villages, and the boosts.

#include <string>

#include "server/VillageEconomy.h"
#include "server/WorldContext.h"

namespace server {

class MarketActions {
  public:
    MarketActions(WorldContext& context, int actor) : context_(context), actor_(actor) {}

    // A package of the market for its gold price; refused when the village
    // cannot store all of it.
    bool buy(int village, const std::string& resource, int amount);
    // Buys `amount` of `first` for 1.1 times as much of `second`.
    bool exchange(int village, const std::string& first, const std::string& second, int amount);
    // A shipment to another village of the player, within the transport
    // capacity of the sending village.
    bool send(int village, int target, const Amounts& amounts);
    // Starts or extends a boost for kBoostPrice gold.
    bool buyBoost(const std::string& item);

    static constexpr int kMaxExchange = 1000000;

  private:
    WorldContext& context_;
    int actor_;
};

}  // namespace server
