/*
 * Reads a village's fields, armies and buildings once, in of(), and keeps only three kinds of
 * hourly sums. The queries work on those sums and never go back to the store, so an object shows
 * the village as it stood when of() ran. World speed and boost come in with each query, which lets
 * one object answer for any speed.
 */
#include "store/VillageProduction.h"

#include "rules/Saturate.h"
#include "rules/WorldSpeed.h"
#include "store/ArmyModel.h"
#include "store/BuildingModel.h"
#include "store/UnitModel.h"

VillageProduction VillageProduction::of(int village) {
    VillageProduction production;
    for (const Build& field : BuildingModel::getBuildingsIn(village, 0)) {
        int resource = rules::fieldResource(field.building);
        // A negative resource marks a building that is no field; it must not index fields_.
        if (resource >= 0) production.fields_[resource] += rules::fieldProduction(field.level);
    }
    // A unit type the catalog lacks comes back with crop 0.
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
    // The bonus is applied before the cut to whole units: 10 an hour at world speed 1 gives 12.5,
    // shown as 12.
    return rules::saturate(static_cast<double>(game) * (1 + rules::kBoostBonus) * rules::worldSpeed(speed));
}

int VillageProduction::armyPerHour(double speed) const {
    return rules::worldRate(rules::saturate(army_), speed);
}

int VillageProduction::populationPerHour(double speed) const {
    return rules::worldRate(rules::saturate(population_), speed);
}

double VillageProduction::stockAt(int resource, double stored, int64_t from, int64_t to, int capacity,
                                  int64_t boostEnd, double speed) const {
    if (resource < 0 || resource >= rules::kResourceCount) return stored;
    // Armies and population eat crop alone; other stocks pass 0.
    double eaten = resource == rules::kCrop ? static_cast<double>(army_ + population_) : 0;
    // The yield goes in without the bonus, since boostEnd may fall inside the span.
    return rules::projectStock(stored, from, to, static_cast<double>(fields_[resource]), eaten,
                               rules::worldSpeed(speed), boostEnd, capacity);
}
