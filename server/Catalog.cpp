/*
 * Loads building and unit types from two JSON texts and answers lookups by id. load reads the
 * files and hands them to loadTexts, which turns each object into a type through readBuilding or
 * readUnit and stores it by ident. Absent or unusable numbers become 0 instead of failing the
 * load, while unreadable files, texts that aren't arrays and empty results fail with a message in
 * error.
 */
#include "server/Catalog.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace server {

namespace {

// buildings.json writes its numbers as texts, units.json as numbers; both
// are accepted in either file.
int number(const rapidjson::Value& object, const char* name) {
    // Lets callers pass a cost or requires value that isn't an object: its fields then read as 0.
    if (!object.IsObject()) return 0;
    auto member = object.FindMember(name);
    if (member == object.MemberEnd()) return 0;
    const rapidjson::Value& value = member->value;
    if (value.IsInt()) return value.GetInt();
    if (value.IsNumber()) return static_cast<int>(value.GetDouble());
    // Takes the leading number: "120" gives 120, and a text that doesn't start with one gives 0.
    if (value.IsString()) return static_cast<int>(std::strtol(value.GetString(), nullptr, 10));
    return 0;
}

// Unlike number, this doesn't check for an object, so the entry has to be one; loadTexts skips the
// others first.
std::string text(const rapidjson::Value& object, const char* name) {
    auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString() : "";
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    out = content.str();
    return true;
}

BuildingType readBuilding(const rapidjson::Value& entry) {
    BuildingType type;
    type.ident = number(entry, "ident");
    type.name = text(entry, "name");
    auto cost = entry.FindMember("cost");
    if (cost != entry.MemberEnd()) {
        const char* names[4] = {"wood", "stone", "iron", "crop"};
        for (int resource = 0; resource < 4; ++resource)
            type.cost[resource] = number(cost->value, names[resource]);
        type.time = number(cost->value, "time");
        // The key is looked up in exactly this spelling, which differs from the one in readUnit;
        // an entry without it gets 0.
        type.population = number(cost->value, "popelation");
    }
    auto requirement = entry.FindMember("requires");
    if (requirement != entry.MemberEnd()) {
        type.requiredType = number(requirement->value, "building");
        type.requiredLevel = number(requirement->value, "level");
    }
    return type;
}

UnitType readUnit(const rapidjson::Value& entry) {
    UnitType unit;
    unit.ident = number(entry, "ident");
    unit.name = text(entry, "name");
    const char* names[4] = {"wood", "stone", "iron", "crop"};
    for (int resource = 0; resource < 4; ++resource) unit.cost[resource] = number(entry, names[resource]);
    unit.time = number(entry, "time");
    unit.population = number(entry, "population");
    unit.attack = number(entry, "attack");
    unit.defenceTroop = number(entry, "daTroop");
    unit.defenceCavalry = number(entry, "daCavalry");
    unit.defenceArcher = number(entry, "daArcher");
    unit.speed = number(entry, "speed");
    unit.booty = number(entry, "booty");
    unit.trainedIn = number(entry, "from");
    unit.requiredType = number(entry, "requires");
    unit.requiredLevel = number(entry, "level");
    // Not a key of its own but a copy of the crop cost, so it has to follow the loop that fills
    // cost.
    unit.crop = unit.cost[3];
    return unit;
}

}  // namespace

bool Catalog::load(const std::string& folder, std::string& error) {
    std::string buildings;
    std::string units;
    // The comma operator sets the message first and then returns false.
    if (!readFile(folder + "/buildings.json", buildings))
        return error = "cannot read " + folder + "/buildings.json", false;
    if (!readFile(folder + "/units.json", units))
        return error = "cannot read " + folder + "/units.json", false;
    return loadTexts(buildings, units, error);
}

bool Catalog::loadTexts(const std::string& buildingsJson, const std::string& unitsJson, std::string& error) {
    rapidjson::Document buildings;
    buildings.Parse(buildingsJson.c_str(), buildingsJson.size());
    if (buildings.HasParseError() || !buildings.IsArray())
        return error = "buildings.json is not a JSON array", false;
    rapidjson::Document units;
    units.Parse(unitsJson.c_str(), unitsJson.size());
    if (units.HasParseError() || !units.IsArray()) return error = "units.json is not a JSON array", false;
    // Cleared only after both texts have parsed as arrays, so a malformed text leaves an earlier
    // catalog as it was. Pointers handed out by building and unit don't survive this point.
    buildings_.clear();
    units_.clear();
    unitList_.clear();
    for (const auto& entry : buildings.GetArray()) {
        if (!entry.IsObject()) continue;
        BuildingType type = readBuilding(entry);
        if (type.ident > 0) buildings_.emplace(type.ident, type);
    }
    for (const auto& entry : units.GetArray()) {
        if (!entry.IsObject()) continue;
        UnitType unit = readUnit(entry);
        // The first unit with a given ident wins, and unitList_ follows that choice in file order,
        // so list and map hold the same units. A missing ident reads as 0 and is skipped.
        if (unit.ident > 0 && units_.emplace(unit.ident, unit).second) unitList_.push_back(unit);
    }
    if (buildings_.empty()) return error = "buildings.json holds no buildings", false;
    if (units_.empty()) return error = "units.json holds no units", false;
    return true;
}

const BuildingType* Catalog::building(int type) const {
    auto found = buildings_.find(type);
    return found == buildings_.end() ? nullptr : &found->second;
}

// Null for an unknown id, which callers have to expect: Battle gives such a unit no strength, and
// Armies counts it as speed 1.
const UnitType* Catalog::unit(int type) const {
    auto found = units_.find(type);
    return found == units_.end() ? nullptr : &found->second;
}

}  // namespace server
