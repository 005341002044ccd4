#pragma once
// New villages: the buildings every village starts with, a free square for
// a new player near the map's centre, and the world's own villages seeded
// over the whole map.

#include <optional>
#include <string>
#include <utility>

#include "server/VillageEconomy.h"
#include "server/WorldContext.h"

namespace server {

class VillageFactory {
  public:
    explicit VillageFactory(WorldContext& context) : context_(context) {}

    // A village of `player` on (x, y) with the starting buildings (a moot
    // hall and one field of each resource, all at level 1) and `stock`;
    // 0 when the square is taken.
    int create(int player, int parent, const std::string& name, int x, int y, const Amounts& stock);

    // A free square as near the centre as possible, chosen among the free
    // squares of the nearest ring that has one; the map grows when full.
    std::pair<int, int> freeSquareNearCentre(int seed);

    // Adds villages of the world's own player until it owns `count`,
    // spread at random over the map, which grows so that at most a quarter
    // of its squares are taken.
    void seed(int count);

  private:
    WorldContext& context_;
};

}  // namespace server
