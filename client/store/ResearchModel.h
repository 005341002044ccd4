#pragma once
// Which unit types each of the player's villages has researched and how far
// it has improved them, as the last player-state answer sent it ("researches").

#include <rapidjson/document.h>

#include <vector>

#include "store/Research.h"
#include "store/Unit.h"

class ResearchModel {
  public:
    static void clearData();
    // Always empties the table; an array then gives one row per object
    // element in array order. Anything else (missing, null, an object) leaves
    // it empty. The JSON "end" (a date-time text) goes to the column ready,
    // the JSON "ready" flag to the column done.
    static void insertResearches(const rapidjson::Value& array);

    // The village's rows by unit type, lowest first.
    static std::vector<Research> getResearchesIn(int village);
    // The first row of that village and type; `village` 0 if none.
    static Research getResearchFor(int type, int village);
    // Whether the village has the unit's research building at the unit's
    // level (rules::requirementMet); a unit without one always passes.
    static bool checkRequredBuilding(const Unit& unit, int village);
};
