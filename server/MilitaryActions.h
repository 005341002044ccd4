#pragma once
// Training, research, improvement and the sending of troops: out to
// reinforce, raid or attack another village, and back home from where they
// stand. Each action names the acting player and returns false, with the
// reason recorded in the context (see Notice), when the rules or the
// ownership of what it names refuse it.

#include <string>
#include <vector>

#include "server/ArmyOrder.h"
#include "server/Villages.h"
#include "server/WorldContext.h"

namespace server {

class MilitaryActions {
  public:
    MilitaryActions(WorldContext& context, int actor) : context_(context), actor_(actor) {}

    bool train(int unit, int count, int village);
    bool research(int village, int unit);
    bool improve(int village, int unit);
    // kind 0 reinforce, 1 raid, 2 attack; only the village's own troops at
    // home can be sent.
    bool send(int village, int target, int kind, const std::vector<ArmyGroup>& groups);
    // Sends troops of `home` standing in `at` back home; the actor owns
    // either village, and `owner` must be the home village's owner.
    bool recall(int at, int home, int owner, const std::vector<ArmyGroup>& groups);

  private:
    // Refuses, when not, with "That village is not yours.".
    bool ownsVillage(int village) const;
    std::string nameOf(int building) const;
    int researchedLevel(int village, int unit, bool& running) const;
    bool jobRunning(int village, bool improvement) const;
    // Takes the groups of `home`'s troops standing at `standingAt` and sets
    // them moving from one village to the other.
    bool dispatch(const VillageRow& from, const VillageRow& to, int home, int standingAt, int owner, int kind,
                  const std::vector<ArmyGroup>& groups);

    WorldContext& context_;
    int actor_;
};

}  // namespace server
