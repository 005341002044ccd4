#pragma once
// The rules of play that the client's dialogs and the reference server both
// compute: what a building or a unit job costs, how long it takes, and when a
// prerequisite is met. They live here once so that the price a dialog shows
// is the price the server charges.
//
//   Type numbers       in rules/Types.h
//   Buildings          priceInLevel, constructionTime
//   Unit research      researchFactor, researchCost, researchTime
//   Unit improvement   canBeImproved, improvementAllowed, improvementCost, improvementTime
//   Prerequisites      requirementMet
//
// Every result is an int; a value the arithmetic would push outside the int
// range saturates at its end instead of overflowing, so damaged catalog or
// server numbers give a huge price rather than undefined behaviour.

#include <cstdint>
#include <optional>

#include "rules/Saturate.h"
#include "rules/Types.h"

namespace rules {

namespace detail {

// 4 × L × L, the growth of an improvement with its level.
constexpr double improvementScale(int level) {
    const double l = level;
    return 4.0 * l * l;
}

}  // namespace detail

// The price of a building at a level: the base times 1.4 once per level,
// truncated toward zero after every step (100 → 140 → 196 → 274 → 383).
// Level 0 or below gives the base. The loop stops as soon as the value no
// longer changes (small prices stay put, saturated ones too), so a damaged
// level cannot make it spin.
constexpr int priceInLevel(int price, int level) {
    for (int step = 0; step < level; ++step) {
        int next = saturate(static_cast<double>(price) * 1.4);
        if (next == price) break;
        price = next;
    }
    return price;
}

// Seconds a construction takes: ((100 − 3 × L) × T / 100) / 3 with integer
// divisions, T being the catalog time (new building) or its priceInLevel at
// the current level (upgrade) and L the level of the village's army overview
// (0 without one). A level above 33 gives 0 seconds, never a negative time,
// and a negative level counts as 0.
constexpr int constructionTime(int baseTime, int armyOverviewLevel) {
    const int64_t level = armyOverviewLevel < 0 ? 0 : armyOverviewLevel;
    const int64_t percent = level > 33 ? 0 : 100 - 3 * level;
    return saturate(percent * baseTime / 100 / 3);
}

// Research costs the catalog value times 10, or times 5 for the cheap unit.
constexpr int researchFactor(int unitType) { return unitType == kCheapResearchUnit ? 5 : 10; }

constexpr int researchCost(int unitType, int catalogAmount) {
    return saturate(static_cast<int64_t>(catalogAmount) * researchFactor(unitType));
}

// (catalog time × factor) / 3 with an integer division: 600 s gives 2000 s.
constexpr int researchTime(int unitType, int catalogTime) {
    return saturate(static_cast<int64_t>(catalogTime) * researchFactor(unitType) / 3);
}

// The settler unit is never improved; every other researched unit is, as
// long as its level stays below the smithy's.
constexpr bool canBeImproved(int unitType) { return unitType != kSettlerUnit; }
constexpr bool improvementAllowed(int unitLevel, int smithyLevel) { return unitLevel < smithyLevel; }

// The cost of improving a unit from level L: 4 × L × L × catalog amount ×
// 1.4, truncated toward zero (level 1, stone 45 → 251; level 2, wood 10 →
// 224). Computed in double precision throughout, so large levels saturate
// instead of wrapping round to a small price.
constexpr int improvementCost(int level, int catalogAmount) {
    return saturate(detail::improvementScale(level) * catalogAmount * 1.4);
}

// Seconds an improvement takes: 4 × L × L × catalog time × 1.4 / 3, truncated.
constexpr int improvementTime(int level, int catalogTime) {
    return saturate(detail::improvementScale(level) * catalogTime * 1.4 / 3.0);
}

// A prerequisite (building type, level) holds when there is none (type 0) or
// when the village's highest building of that type has reached the level.
// `highestLevel` is empty when the village has no building of the type.
constexpr bool requirementMet(int requiredType, int requiredLevel, std::optional<int> highestLevel) {
    if (requiredType == 0) return true;
    return highestLevel.has_value() && *highestLevel >= requiredLevel;
}

}  // namespace rules
