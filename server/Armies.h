#pragma once
// The troops of the world: groups of one unit type and level, owned by a
// player, belonging to a home village and standing in some village (their
// home, or another one they reinforce).

#include <vector>

#include "server/ArmyOrder.h"
#include "server/WorldContext.h"

namespace server {

struct StandingArmy {
    int player = 0;
    int home = 0;
    int village = 0;
    int unit = 0;
    int level = 0;
    int count = 0;
};

class Armies {
  public:
    explicit Armies(WorldContext& context) : context_(context) {}

    void add(int player, int home, int village, const ArmyGroup& group);
    // Takes the group from the troops of `home` standing in `village`;
    // false, taking nothing, when fewer of them stand there.
    bool take(int home, int village, const ArmyGroup& group);
    // Takes all of `groups` or nothing ("Not enough troops.").
    bool takeAll(int home, int village, const std::vector<ArmyGroup>& groups);
    // Lowers one standing group by `dead`, removing it when none are left.
    void kill(const StandingArmy& army, int dead);

    std::vector<StandingArmy> standingIn(int village) const;
    // Units of `unit` belonging to `home` and standing at home.
    int countAtHome(int home, int unit) const;
    // Units of `unit` standing in `village`, whoever they belong to.
    int countIn(int village, int unit) const;

    // The slowest speed among the groups (the catalog's squares per hour).
    int slowestSpeed(const std::vector<ArmyGroup>& groups) const;

  private:
    WorldContext& context_;
};

}  // namespace server
