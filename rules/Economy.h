#pragma once
// The economic rules of play that the client's dialogs and the reference
// server both compute: what the fields produce, what a village stores and
// eats, what a marketplace carries, what founding, the market, the boosts,
// selling and speeding up cost. They live here once so that a figure a
// dialog shows is the figure the server uses.
//
//   Resources          Resource, resourceFromName, resourceName
//   Production         fieldResource, fieldProduction, kBoostBonus, stockAfter, projectStock
//   Storage            storageCapacity (base plus the levels of 102 / 103)
//   Upkeep             populationUpkeep, armyUpkeep
//   Transport          transportCapacity
//   Founding           kFoundingCost, coversFoundingCost, enoughSettlersToFound, canFound
//   Market             kPackages, packageGold, kExchangeSteps, exchangeSellAmount
//   Boosts             Boost, boostFromName, kBoostPrice, boostDays, boostSeconds
//   Construction       kMaxBuildingLevel, workerSlots, mayRaise, sellRefund, speedUpCost
//
// Every result is an int that saturates at the ends of the int range
// instead of overflowing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "rules/Saturate.h"
#include "rules/Types.h"

namespace rules {

// The four resources, in the order of every resource list on the wire
// ("wood-stone-iron-crop") and on the screens.
enum Resource { kWood = 0, kStone = 1, kIron = 2, kCrop = 3 };
inline constexpr int kResourceCount = 4;

// The wire name of a resource, and back; -1 for any other text.
constexpr std::string_view resourceName(int resource) {
    constexpr std::string_view names[kResourceCount] = {"wood", "stone", "iron", "crop"};
    return resource >= 0 && resource < kResourceCount ? names[resource] : std::string_view();
}

constexpr int resourceFromName(std::string_view name) {
    for (int resource = 0; resource < kResourceCount; ++resource) {
        if (resourceName(resource) == name) return resource;
    }
    return -1;
}

// Types 201 to 204 are the wood, stone, iron and crop fields; -1 for any
// other type.
constexpr int fieldResource(int buildingType) {
    return buildingType >= kWoodField && buildingType <= kCropField ? buildingType - kWoodField : -1;
}

// A field of level L yields 12 × L × L of its resource per hour; level 0
// and below yield nothing.
constexpr int fieldProduction(int level) {
    if (level <= 0) return 0;
    return saturate(static_cast<int64_t>(12) * level * level);
}

// While a resource's boost runs its fields yield this much more.
inline constexpr double kBoostBonus = 0.25;

// The stock after `seconds` at `rate` per second: growth stops at the
// capacity (a stock already above it keeps what it has), decline at zero.
inline double stockAfter(double stock, double rate, double seconds, double capacity) {
    if (seconds <= 0) return stock;
    double next = stock + rate * seconds;
    if (rate >= 0) return std::min(next, std::max(capacity, stock));
    return std::max(next, 0.0);
}

// A resource's stock at `to` from what it was at `from` (seconds): its
// fields yield `fieldsPerHour` and the village eats `eatenPerHour` of it
// (crop alone is eaten), both of the game's hour, which the world at
// `speed` runs faster; the boost adds its bonus until `boostEnd`. Written
// once, so that the server's stock and the one a screen counts on come
// out on the same side of every whole unit.
inline double projectStock(double stored, int64_t from, int64_t to, double fieldsPerHour, double eatenPerHour,
                           double speed, int64_t boostEnd, double capacity) {
    if (to <= from) return stored;
    const double perSecond = speed / 3600.0;
    double base = fieldsPerHour * perSecond;
    double bonus = base * kBoostBonus;
    double eaten = eatenPerHour * perSecond;
    int64_t boostedUntil = std::clamp(boostEnd, from, to);
    double stock =
        stockAfter(stored, base + bonus - eaten, static_cast<double>(boostedUntil - from), capacity);
    return stockAfter(stock, base - eaten, static_cast<double>(to - boostedUntil), capacity);
}

// Storage: every village holds kBaseStorage of each resource, and every
// store (102, for wood, stone and iron) or granary (103, for crop) adds
// 1000 × L × L at level L. `levels` are the levels of the village's
// buildings of that type.
inline constexpr int kBaseStorage = 1000;

constexpr int storageOfLevel(int level) {
    if (level <= 0) return 0;
    return saturate(static_cast<int64_t>(1000) * level * level);
}

template <class Levels>
constexpr int storageCapacity(const Levels& levels) {
    int64_t total = kBaseStorage;
    for (int level : levels) total += storageOfLevel(level);
    return saturate(total);
}

// Crop eaten per hour: a building eats its level times its catalog
// population, a unit its catalog crop value, wherever it stands.
constexpr int populationUpkeep(int level, int catalogPopulation) {
    if (level <= 0) return 0;
    return saturate(static_cast<int64_t>(level) * catalogPopulation);
}

constexpr int armyUpkeep(int count, int unitCrop) { return saturate(static_cast<int64_t>(count) * unitCrop); }

// The most a village sends at once: (100 × a + 500) × m, with a the level
// of its wagon yard (121) and m the level of its marketplace (110); 0
// without a marketplace.
constexpr int transportCapacity(int wagonYardLevel, int marketplaceLevel) {
    if (marketplaceLevel <= 0) return 0;
    const int64_t yard = wagonYardLevel < 0 ? 0 : wagonYardLevel;
    return saturate((100 * yard + 500) * marketplaceLevel);
}

// Founding a village costs kFoundingCost of each resource and takes
// kSettlersToFound (rules/Types.h) of the founding village's own settlers:
// those whose home it is and who stand in it. An ally's settlers standing
// there as reinforcement are not the village's to send out, and its own
// settlers away from home are not at hand.
inline constexpr int kFoundingCost = 750;

// Whether a stock of one resource pays its share: 750 does, 749.5 does not.
constexpr bool coversFoundingCost(double stock) { return stock >= kFoundingCost; }

constexpr bool enoughSettlersToFound(int ownSettlers) { return ownSettlers >= kSettlersToFound; }

// Whether a village with this stock of wood, stone, iron and crop and this
// many own settlers at home may found a village.
constexpr bool canFound(const std::array<double, kResourceCount>& stock, int ownSettlers) {
    if (!enoughSettlersToFound(ownSettlers)) return false;
    for (double amount : stock) {
        if (!coversFoundingCost(amount)) return false;
    }
    return true;
}

// The market's gold packages: an amount of one resource for a price in gold.
struct ResourcePackage {
    int amount;
    int gold;
};
inline constexpr ResourcePackage kPackages[] = {{250, 1}, {1500, 5}, {10000, 30}, {50000, 120}};

// The gold price of a package of `amount`, 0 when no package has that size.
constexpr int packageGold(int amount) {
    for (const ResourcePackage& package : kPackages) {
        if (package.amount == amount) return package.gold;
    }
    return 0;
}

// The exchange: buying `amount` of one resource costs 1.1 times as much of
// another, truncated (100 → 110, 500 → 550). The dialog offers these steps.
inline constexpr int kExchangeSteps[] = {100, 500, 2500, 10000, 50000};

constexpr int exchangeSellAmount(int amount) { return saturate(static_cast<double>(amount) * 1.1); }

// The seven boosts, each bought for kBoostPrice gold. Buying an active
// boost extends it by its full duration.
enum class Boost { Wood, Stone, Iron, Crop, Plus, Shield, Training, None };
inline constexpr int kBoostPrice = 5;

constexpr Boost boostFromName(std::string_view name) {
    constexpr std::string_view names[] = {"wood", "stone", "iron", "crop", "plus", "shield", "training"};
    for (int index = 0; index < 7; ++index) {
        if (names[index] == name) return static_cast<Boost>(index);
    }
    return Boost::None;
}

constexpr int boostDays(Boost boost) {
    switch (boost) {
        case Boost::Wood:
        case Boost::Stone:
        case Boost::Iron:
        case Boost::Crop:
            return 5;
        case Boost::Plus:
            return 7;
        case Boost::Shield:
        case Boost::Training:
            return 3;
        case Boost::None:
            break;
    }
    return 0;
}

constexpr int boostSeconds(Boost boost) { return boostDays(boost) * 24 * 3600; }

// Construction: levels run from 1 to 20; each side of a village has two
// workers, four while "plus" runs.
inline constexpr int kMaxBuildingLevel = 20;

constexpr int workerSlots(bool plusActive) { return plusActive ? 4 : 2; }

// Whether a building of `type` may be raised on an empty slot of a side:
// only types of that side, never the rampart; on the outer ring any field
// again and again; in the centre one of each type, except that a second
// store or granary may follow once one of them stands at the top level.
// `standing` is how many buildings of the type stand on that side and
// `highestLevel` the highest level among them (0 when none stands).
constexpr bool mayRaise(int type, bool centre, int standing, int highestLevel) {
    if (type == kRampart || (centre ? !isCentreType(type) : !isOuterType(type))) return false;
    if (!centre || standing == 0) return true;
    return (type == kStoreBuilding || type == kGranaryBuilding) && highestLevel >= kMaxBuildingLevel;
}

// Selling a building gives back half of what its last level cost.
constexpr int sellRefund(int lastLevelPrice) { return lastLevelPrice < 0 ? 0 : lastLevelPrice / 2; }

// Finishing the running construction at once costs one gold per started
// hour of construction time left, at least one. The started hour is
// counted from the remainder, since rounding up by adding 3599 first
// would overflow for the longest times.
constexpr int speedUpCost(int64_t remainingSeconds) {
    if (remainingSeconds <= 0) return 1;
    return saturate(remainingSeconds / 3600 + (remainingSeconds % 3600 != 0 ? 1 : 0));
}

}  // namespace rules
