#include "store/VillageProduction.h"

#include <algorithm>

#include "rules/Saturate.h"
#include "rules/WorldSpeed.h"
#include "store/ArmyModel.h"
#include "store/BuildingModel.h"
#include "store/UnitModel.h"

namespace {

constexpr double kSecondsPerHour = 3600;

// The stock after `seconds` at `rate` per second: growth stops at the
// capacity, or where the stock already stands above it; decline at zero.
double grow(double stock, double rate, double seconds, double capacity) {
    if (seconds <= 0) return stock;
    double next = stock + rate * seconds;
    if (rate >= 0) return std::min(next, std::max(capacity, stock));
    return std::max(next, 0.0);
}

}  // namespace

VillageProduction VillageProduction::of(int village) {
    VillageProduction production;
    for (const Build& field : BuildingModel::getBuildingsIn(village, 0)) {
        int resource = rules::fieldResource(field.building);
        if (resource >= 0) production.fields_[resource] += rules::fieldProduction(field.level);
    }
    for (const Army& group : ArmyModel::getArmiesIn(village))
        production.army_ +=
            rules::armyUpkeep(group.count, UnitModel::Instance()->getUnitById(group.unit).crop);
    for (const Build& build : BuildingModel::getVillageBuildings(village))
        production.population_ +=
            rules::populationUpkeep(build.level, BuildingModel::getBuilding(build.building).popelation);
    return production;
}

int VillageProduction::fieldsPerHour(int resource, double speed, bool boosted) const {
    if (resource < 0 || resource >= rules::kResourceCount) return 0;
    int game = rules::saturate(fields_[resource]);
    if (!boosted) return rules::worldRate(game, speed);
    return rules::saturate(static_cast<double>(game) * (1 + rules::kBoostBonus) * rules::worldSpeed(speed));
}

int VillageProduction::armyPerHour(double speed) const {
    return rules::worldRate(rules::saturate(army_), speed);
}

int VillageProduction::populationPerHour(double speed) const {
    return rules::worldRate(rules::saturate(population_), speed);
}

// In the server's order of operations, so that a stock on the edge of a
// whole unit comes out on the same side of it as the server's.
double VillageProduction::perSecond(int resource, double speed, bool boosted) const {
    if (resource < 0 || resource >= rules::kResourceCount) return 0;
    const double each = rules::worldSpeed(speed) / kSecondsPerHour;
    double base = static_cast<double>(fields_[resource]) * each;
    double bonus = boosted ? base * rules::kBoostBonus : 0;
    double eaten = resource == rules::kCrop ? static_cast<double>(army_ + population_) * each : 0;
    return base + bonus - eaten;
}

double VillageProduction::stockAt(int resource, double stored, int64_t from, int64_t to, int capacity,
                                  int64_t boostEnd, double speed) const {
    if (to <= from) return stored;
    int64_t boostedUntil = std::clamp(boostEnd, from, to);
    double stock =
        grow(stored, perSecond(resource, speed, true), static_cast<double>(boostedUntil - from), capacity);
    return grow(stock, perSecond(resource, speed, false), static_cast<double>(to - boostedUntil), capacity);
}
