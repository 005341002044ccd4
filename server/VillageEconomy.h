#pragma once
// A village's resources. The stock is stored with the time it was last
// settled; in between, the fields produce and the village eats at rates
// that only change when a building, an army or a boost changes, so the
// stock at any later time follows from the stored one. Whatever changes a
// rate settles the village first, at the time of the change.

#include <array>
#include <cstdint>

#include "server/WorldContext.h"

namespace server {

using Amounts = std::array<int64_t, 4>;  // wood, stone, iron, crop

struct Stock {
    std::array<double, 4> amount{};
};

struct VillageRates {
    std::array<double, 4> fields{};  // per game hour, before boosts
    double upkeep = 0;               // crop eaten per game hour
    std::array<int, 4> capacity{};
    std::array<int64_t, 4> boostEnd{};
    int population = 0;
};

class VillageEconomy {
  public:
    explicit VillageEconomy(WorldContext& context) : context_(context) {}

    VillageRates rates(int village) const;
    Stock stockAt(int village, int64_t time) const;
    // The stock `stored` at `from` becomes at `to` with these rates.
    Stock project(const Stock& stored, int64_t from, int64_t to, const VillageRates& rates) const;

    // Writes the stock at `time` as the stored one.
    void settle(int village, int64_t time);
    // Takes `cost` at `time`; false, taking nothing, when any resource is
    // short ("Not enough wood.", naming the first one short).
    bool spend(int village, int64_t time, const Amounts& cost);
    // Whether `amount` more of `resource` fits into the village's store (or
    // granary, for crop) at `time`; refuses with the capacity when not.
    bool holds(int village, int64_t time, int resource, int64_t amount);
    // Adds `amount` at `time`, each resource up to its capacity.
    void add(int village, int64_t time, const Amounts& amount);
    // Takes up to `wanted` at `time`; returns what was taken.
    Amounts takeUpTo(int village, int64_t time, const Amounts& wanted);

    // The highest level of the village's buildings of `type`, 0 when none.
    int highestLevel(int village, int type) const;
    // Stores the village's population (the sum of level × catalog
    // population over its buildings) after a building changed.
    void refreshPopulation(int village);

  private:
    void store(int village, int64_t time, const Stock& stock);

    WorldContext& context_;
};

}  // namespace server
