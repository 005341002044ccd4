#pragma once
// The building and unit catalogs as the generator reads them from their
// sources: the game's values plus a "look" for each type, which tells the
// painters how its pictures appear. The catalog checks that the types fit
// together (known prerequisites, known training buildings) and writes the two
// files the game reads, in their own formats: buildings.json with its numbers
// as texts and "^" for every apostrophe, units.json with integers.

#include <string>
#include <vector>

namespace assetgen {

struct BuildingLook {
    std::string shape, main, accent;
};

struct BuildingType {
    int ident = 0;
    std::string name, description;
    int wood = 0, stone = 0, iron = 0, crop = 0, time = 0, popelation = 0;
    int requiredBuilding = 0, requiredLevel = 0;
    BuildingLook look;
};

struct UnitLook {
    std::string figure, weapon, tunic, trim, horse;
};

struct UnitType {
    int ident = 0;
    std::string name;
    int wood = 0, stone = 0, iron = 0, crop = 0, time = 0, population = 0;
    int attack = 0, daTroop = 0, daCavalry = 0, daArcher = 0, speed = 0, booty = 0;
    int from = 0, requiredBuilding = 0, requiredLevel = 0;
    UnitLook look;
};

class Catalog {
  public:
    // Reads both sources and checks them; false with `error` naming the
    // file and the entry at fault.
    bool load(const std::string& buildingsPath, const std::string& unitsPath, std::string& error);

    const std::vector<BuildingType>& buildings() const { return buildings_; }
    const std::vector<UnitType>& units() const { return units_; }
    const BuildingType* building(int ident) const;
    const UnitType* unit(int ident) const;

    std::string buildingsJson() const;
    std::string unitsJson() const;

  private:
    bool readBuildings(const std::string& path, std::string& error);
    bool readUnits(const std::string& path, std::string& error);
    bool check(std::string& error) const;

    std::vector<BuildingType> buildings_;
    std::vector<UnitType> units_;
};

}  // namespace assetgen
