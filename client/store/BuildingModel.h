#pragma once
// The building catalog and the buildings that stand in the player's
// villages. The catalog (table Buildings) comes from the asset
// `buildings.json`; the standing buildings (table Builds) from the
// "buildings" member of every player-state answer. The model also knows the
// slot layout of the village screen; costs and prerequisites are the shared
// rules of rules/GameRules.h.

#include <rapidjson/document.h>

#include <optional>
#include <vector>

#include "engine/Geometry.h"
#include "rules/Types.h"
#include "store/Build.h"
#include "store/Building.h"

class BuildingModel {
  public:
    // The catalog counts as loaded when it holds this type.
    static constexpr int kCatalogMarker = rules::kMainBuilding;

    // Loads the catalog from `buildings.json` once per connection to the
    // store, and again whenever the stored catalog lacks the marker type: the
    // asset, not an old save file, is the truth. The file's numbers are texts
    // ("12"; plain numbers are taken too), "^" in descriptions stands for an
    // apostrophe, "requires" is optional. A missing or unreadable file, or
    // one that is not an array, leaves the stored catalog as it is.
    static void insertBuildings();
    // The catalog entry of a type; `ident` 0 and empty texts if none.
    static Building getBuilding(int ident);
    // Centre types (below 200) or outer ring types (above 200), file order.
    static std::vector<Building> getBuildingsforSide(bool centre);

    static void clearData();
    // Always empties Builds; an array then gives one row per object element
    // in array order. Anything else (missing, null, an object) leaves it
    // empty: every player state lists all standing buildings.
    static void inserBuildings(const rapidjson::Value& array);
    // The first building of that type in the village; all fields 0 if none.
    static Build getBuilding(int village, int building);
    // What stands in a slot; all fields 0 for an empty slot.
    static Build getBuildingAt(int village, int inner, int position);
    static std::vector<Build> getVillageBuildings(int village);
    static std::vector<Build> getBuildingsIn(int village, int inner);
    // The highest level of a type in the village; empty when it has none.
    static std::optional<int> getHighestLevel(int village, int building);

    // rules::priceInLevel.
    static int priceInLevel(int price, int level);
    // The bottom-left corner of a slot in the design space; any position
    // outside 1-21 gives slot 1.
    static engine::Vec2 getPostionFromInt(int position);
    // Whether the village meets the type's prerequisite (rules::requirementMet).
    static bool checkRequredBuilding(const Building& building, int village);

  private:
    static int catalogGeneration_;
};
