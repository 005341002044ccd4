#pragma once
// The body of a battle report, the JSON document the client turns into its
// report page: the attacker's player, village and army, the booty when the
// attacker won, and one army per defending village (the attacked village
// first, then the home village of every reinforcement).

#include <map>
#include <string>
#include <vector>

#include "server/VillageEconomy.h"

namespace server {

struct ReportUnits {
    // unit type → (count, dead), summed over levels
    std::map<int, std::pair<int, int>> units;
    void add(int unit, int count, int dead);
};

struct BattleReport {
    std::string attackerPlayer;
    std::string attackerVillage;
    ReportUnits attacker;
    bool hasBooty = false;
    Amounts booty{};
    // In the order the page lists them: village id and its troops.
    std::vector<std::pair<int, ReportUnits>> defenders;

    ReportUnits& defender(int village);
    std::string body() const;
};

}  // namespace server
