#pragma once
// A unit type of the catalog. `ident` 0 means that nothing was found.

#include <string>

struct Unit {
    int ident = 0;
    int wood = 0;
    int stone = 0;
    int iron = 0;
    int crop = 0;
    int time = 0;  // training seconds of one unit
    int population = 0;
    int attack = 0;
    int daTroop = 0;
    int daCavalry = 0;
    int daArcher = 0;
    int speed = 0;  // squares per hour
    int booty = 0;
    int from = 0;  // the building type that trains it
    // The building type needed for research, 0 for none: the catalog's
    // "requires" ("requires" itself is a C++ keyword).
    int requiredBuilding = 0;
    int level = 0;  // level that building must have
    std::string name;

    bool operator==(const Unit&) const = default;
};
