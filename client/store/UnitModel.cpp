/*
 * Turns the JSON catalog into Unit records and answers lookups from memory. Instance builds the
 * one model and loads it once; reload refills the same vector, and getUnitById scans it and hands
 * out copies.
 */
#include "store/UnitModel.h"

#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/Json.h"

namespace {

Unit readUnit(const rapidjson::Value& item) {
    Unit unit;
    unit.ident = json::getInt(item, "ident");
    unit.wood = json::getInt(item, "wood");
    unit.stone = json::getInt(item, "stone");
    unit.iron = json::getInt(item, "iron");
    unit.crop = json::getInt(item, "crop");
    unit.time = json::getInt(item, "time");
    unit.population = json::getInt(item, "population");
    unit.attack = json::getInt(item, "attack");
    unit.daTroop = json::getInt(item, "daTroop");
    unit.daCavalry = json::getInt(item, "daCavalry");
    unit.daArcher = json::getInt(item, "daArcher");
    unit.speed = json::getInt(item, "speed");
    unit.booty = json::getInt(item, "booty");
    unit.from = json::getInt(item, "from");
    // The only key that differs from its field name.
    unit.requiredBuilding = json::getInt(item, "requires");
    unit.level = json::getInt(item, "level");
    unit.name = json::getString(item, "name");
    return unit;
}

}  // namespace

UnitModel* UnitModel::Instance() {
    static UnitModel model;
    // The static initializer makes reload run once, on the first call; later calls skip straight
    // to the return. The comma expression only supplies a value to store.
    [[maybe_unused]] static const bool loaded = (model.reload(), true);
    return &model;
}

void UnitModel::reload() {
    // Clearing first means that each early return below leaves an empty catalog, not the previous
    // one.
    units_.clear();
    std::string text = engine::FileUtils::instance().readAsset("units.json");
    rapidjson::Document catalog;
    if (text.empty() || !json::parse(text, catalog) || !catalog.IsArray()) {
        engine::log(engine::LogLevel::Warning, "store",
                    "units.json is missing or not a JSON array; no units");
        return;
    }
    for (const rapidjson::Value& item : catalog.GetArray()) {
        if (item.IsObject()) units_.push_back(readUnit(item));
    }
}

Unit UnitModel::getUnitById(int ident) const {
    for (const Unit& unit : units_) {
        // With duplicate ids the earlier element in the file wins, since the scan stops at the
        // first match.
        if (unit.ident == ident) return unit;
    }
    return Unit{};
}
