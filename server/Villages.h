#pragma once
// Looking up villages and players: who owns what, where it lies, and the
// names that reports and documents show.

#include <optional>
#include <string>
#include <vector>

#include "server/WorldContext.h"

namespace server {

struct VillageRow {
    int id = 0;
    int player = 0;
    int parent = 0;
    std::string name;
    int x = 0;
    int y = 0;
};

class Villages {
  public:
    explicit Villages(WorldContext& context) : context_(context) {}

    std::optional<VillageRow> find(int village) const;
    // The owner of a village, 0 when there is no such village.
    int owner(int village) const;
    std::vector<int> ofPlayer(int player) const;
    bool squareFree(int x, int y) const;

    bool playerExists(int player) const;
    std::string playerName(int player) const;
    int allianceOf(int player) const;

    // World seconds that troops of `speed` take between two villages.
    int64_t travelTime(const VillageRow& from, const VillageRow& to, int speed) const;

  private:
    WorldContext& context_;
};

}  // namespace server
