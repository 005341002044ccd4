#pragma once
// The building and unit catalogs the world plays by, read once at start
// from the asset folder's buildings.json and units.json, the same files the
// client reads.

#include <map>
#include <string>
#include <vector>

namespace server {

struct BuildingType {
    int ident = 0;
    std::string name;
    int cost[4] = {0, 0, 0, 0};  // wood, stone, iron, crop of level 1
    int time = 0;                // seconds of level 1
    int population = 0;          // crop eaten per level
    int requiredType = 0;        // 0: no prerequisite
    int requiredLevel = 0;
};

struct UnitType {
    int ident = 0;
    std::string name;
    int cost[4] = {0, 0, 0, 0};  // wood, stone, iron, crop of one unit
    int time = 0;
    int population = 0;
    int attack = 0;
    int defenceTroop = 0;
    int defenceCavalry = 0;
    int defenceArcher = 0;
    int speed = 0;
    int booty = 0;
    int trainedIn = 0;     // the building type that trains it
    int requiredType = 0;  // building needed for research; 0: none
    int requiredLevel = 0;
    int crop = 0;  // crop one unit eats per hour (its crop cost)
};

class Catalog {
  public:
    // Reads both files of `folder`; false with a reason in `error` when a
    // file is missing, unparsable or holds no entries.
    bool load(const std::string& folder, std::string& error);
    // Parses the two documents directly (tests, tools).
    bool loadTexts(const std::string& buildingsJson, const std::string& unitsJson, std::string& error);

    const BuildingType* building(int type) const;
    const UnitType* unit(int type) const;
    const std::vector<UnitType>& units() const { return unitList_; }

  private:
    std::map<int, BuildingType> buildings_;
    std::map<int, UnitType> units_;
    std::vector<UnitType> unitList_;
};

}  // namespace server
