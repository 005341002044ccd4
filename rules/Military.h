#pragma once
// The military rules of play shared by the client's dialogs and the
// reference server: how long a training batch takes, how many settlers a
// village may hold, and how a battle is decided. The training dialog shows
// the same duration the server waits for.
//
//   Training     trainingCost, trainingTime, boostedTrainingTime, settlerRoom,
//                kMaxBatchesPerBuilding, kMaxBatchSize
//   Classes      UnitClass, unitClass (by the building that trains the unit)
//   Battle       improvementFactor, kVillageDefence, classDefence,
//                battleLosses, casualties, splitBooty, battlePoints

#include <climits>
#include <cmath>
#include <cstdint>

#include "rules/GameRules.h"
#include "rules/Saturate.h"

namespace rules {

// A training building runs at most this many batches at a time, each of at
// most kMaxBatchSize units.
inline constexpr int kMaxBatchesPerBuilding = 5;
inline constexpr int kMaxBatchSize = 100000;

constexpr int trainingCost(int unitAmount, int count) {
    return saturate(static_cast<int64_t>(unitAmount) * count);
}

// A batch of `count` units takes (catalog time × 97 × count) / 300 seconds,
// truncated: one unit of 300 s takes 97 s, three take 291 s. A product past
// 2^53 could overflow 64 bits, but its time lies far beyond the int range
// anyway, so it saturates without being formed.
constexpr int trainingTime(int unitTime, int count) {
    const double product = static_cast<double>(unitTime) * 97 * count;
    if (product > 9007199254740992.0) return INT_MAX;
    if (product < -9007199254740992.0) return INT_MIN;
    return saturate(static_cast<int64_t>(unitTime) * 97 * count / 300);
}

// The training boost halves a batch's duration (rounded down).
constexpr int boostedTrainingTime(int seconds, bool boostActive) {
    return boostActive ? seconds / 2 : seconds;
}

// How many more settlers a village may train: kSettlersPerVillage minus
// those in training there and those standing there, never below 0.
constexpr int settlerRoom(int inTraining, int standing) {
    const int64_t room = static_cast<int64_t>(kSettlersPerVillage) - inTraining - standing;
    return room < 0 ? 0 : static_cast<int>(room);
}

// Every unit fights as one of three classes, by the building that trains
// it: the horse yard (108) trains cavalry, the archery butts (116) archers,
// every other building troops. A defender's strength against an attack is
// the defence value of the attacker's class (daTroop, daCavalry, daArcher).
enum class UnitClass { Troop = 0, Cavalry = 1, Archer = 2 };

constexpr UnitClass unitClass(int trainingBuilding) {
    if (trainingBuilding == kCavalryBuilding) return UnitClass::Cavalry;
    if (trainingBuilding == kArcherBuilding) return UnitClass::Archer;
    return UnitClass::Troop;
}

// Each smithy level makes a unit 10 % stronger in attack and defence.
constexpr double improvementFactor(int level) { return 1.0 + 0.1 * (level < 0 ? 0 : level); }

// Every village defends itself with this strength even without troops.
inline constexpr double kVillageDefence = 10.0;

// One defending unit's strength against an attack whose attack strength
// is split over the classes in the shares given (they sum to 1; an attack
// without strength counts as troops).
constexpr double classDefence(int daTroop, int daCavalry, int daArcher, double troopShare,
                              double cavalryShare, double archerShare) {
    return daTroop * troopShare + daCavalry * cavalryShare + daArcher * archerShare;
}

// The share of each side that dies. The stronger side loses
// (weaker / stronger)^1.5, the weaker side everything; a raid halves both
// shares, so raids kill less. An attack without strength is lost outright.
struct BattleLosses {
    double attacker = 0;
    double defender = 0;
    bool attackerWon = false;
};

inline BattleLosses battleLosses(double attack, double defence, bool raid) {
    BattleLosses losses;
    if (!(attack > 0)) {
        losses.attacker = 1;
    } else if (!(defence > 0) || attack > defence) {
        losses.attackerWon = true;
        losses.attacker = defence > 0 ? std::pow(defence / attack, 1.5) : 0;
        losses.defender = 1;
    } else {
        losses.attacker = 1;
        losses.defender = std::pow(attack / defence, 1.5);
    }
    if (raid) {
        losses.attacker *= 0.5;
        losses.defender *= 0.5;
    }
    return losses;
}

// The dead of a group of `count` units losing `share` of its number,
// rounded to the nearest whole unit.
constexpr int casualties(int count, double share) {
    if (count <= 0 || !(share > 0)) return 0;
    if (share >= 1) return count;
    const double dead = count * share + 0.5;
    return dead >= count ? count : static_cast<int>(dead);
}

// Booty: the survivors carry up to `capacity`, taken as evenly as the
// stocks allow from the four resources; what one resource lacks is taken
// from the others. `stocks` and `taken` are wood, stone, iron, crop.
constexpr void splitBooty(int64_t capacity, const int64_t stocks[4], int64_t taken[4]) {
    for (int resource = 0; resource < 4; ++resource) taken[resource] = 0;
    int64_t left = capacity < 0 ? 0 : capacity;
    for (int round = 0; round < 4 && left > 0; ++round) {
        int open = 0;
        for (int resource = 0; resource < 4; ++resource) open += stocks[resource] > taken[resource];
        if (open == 0) break;
        const int64_t share = left / open > 0 ? left / open : 1;
        for (int resource = 0; resource < 4 && left > 0; ++resource) {
            const int64_t room = stocks[resource] - taken[resource];
            const int64_t take = room < share ? room : share;
            if (take <= 0) continue;
            taken[resource] += take;
            left -= take;
        }
    }
}

// Attack, defence and raid points: every unit killed counts its catalog
// population; a raid also counts one point per 100 resources carried off.
constexpr int64_t battlePoints(int killed, int unitPopulation) {
    return static_cast<int64_t>(killed < 0 ? 0 : killed) * (unitPopulation < 1 ? 1 : unitPopulation);
}

constexpr int64_t raidBootyPoints(int64_t carried) { return carried < 0 ? 0 : carried / 100; }

}  // namespace rules
