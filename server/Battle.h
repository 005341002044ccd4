#pragma once
// A raid or an attack arriving at its target. The attack strength of the
// troops, split by unit class, meets the defence of everything standing in
// the village against those classes; both sides lose their share, a
// winning attacker carries booty up to the survivors' capacity, the
// survivors march home, points are counted and every side gets a report.
// An attack on a shielded village turns back without a fight.

#include <map>
#include <vector>

#include "rules/Military.h"
#include "server/Armies.h"
#include "server/BattleReport.h"
#include "server/Movements.h"
#include "server/Villages.h"
#include "server/WorldContext.h"

namespace server {

class Battle {
  public:
    explicit Battle(WorldContext& context) : context_(context) {}

    void fight(const MovementRow& movement, int64_t time);

  private:
    struct Attack {
        double strength = 0;
        double shares[3] = {1, 0, 0};  // troops, cavalry, archers
    };

    // What the fight did: losses, survivors, points and the report so far.
    struct Engagement {
        rules::BattleLosses losses;
        double defence = 0;
        std::map<int, double> defenceByPlayer;
        std::vector<ArmyGroup> survivors;
        int64_t attackerPoints = 0;
        int64_t defenderPoints = 0;
        BattleReport report;
    };

    Engagement engage(bool raid, const VillageRow& target, const std::vector<ArmyGroup>& groups);
    void award(const MovementRow& movement, const Engagement& engagement, int64_t time);
    int populationOf(int unit) const;
    Attack attackOf(const std::vector<ArmyGroup>& groups) const;
    double defenceOf(const StandingArmy& army, const Attack& attack) const;
    void turnBack(const MovementRow& movement, const VillageRow& target, const std::vector<ArmyGroup>& groups,
                  int64_t time);
    void sendHome(const MovementRow& movement, const VillageRow& target,
                  const std::vector<ArmyGroup>& survivors, const Amounts& booty, int64_t time);
    Amounts plunder(const VillageRow& target, const std::vector<ArmyGroup>& survivors, int64_t time);
    void writeReport(int player, const std::string& title, const BattleReport& report, int64_t time);

    WorldContext& context_;
};

}  // namespace server
