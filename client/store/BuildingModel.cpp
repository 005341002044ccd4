/*
 * Fills and reads two tables of the local store: Buildings, the building types, and Builds, the
 * buildings that stand in villages. Both refills empty their table and insert through
 * store::insertRows inside one Database::Batch. Lookups bind their parameters to a SELECT and turn
 * the rows into plain structs, with a default struct or an empty result when nothing matches. The
 * prerequisite check joins the two tables: the required type and level come from a catalog entry,
 * the level reached from the standing buildings. Lookup results are not cached here; the only
 * state kept between calls is catalogGeneration_.
 */
#include "store/BuildingModel.h"

#include <array>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "rules/GameRules.h"
#include "rules/Types.h"
#include "store/Database.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

// The Database::generation() for which the catalog was last settled. The first connection already
// counts as 1, so the starting 0 matches no open store and the first call of insertBuildings goes
// on to read the asset.
int BuildingModel::catalogGeneration_ = 0;

namespace {

// Both SELECT texts end in a space because the callers append WHERE or ORDER BY directly. Their
// column order is a contract with readBuilding and readBuild, which fetch by index.
const std::string kSelectCatalog =
    "SELECT ident, name, description, wood, stone, iron, crop, time, popelation, req_id, req_level "
    "FROM Buildings ";
const std::string kSelectBuilds = "SELECT ident, building, inner, level, position, village FROM Builds ";

// Five rows of four slots, alternately starting at x = 100 and x = 50, 150
// points apart, and slot 21 alone near the bottom-left.
constexpr std::array<engine::Vec2, 21> kSlots = {{
    {100, 728}, {250, 728}, {400, 728}, {550, 728},  //
    {50, 635},  {200, 635}, {350, 635}, {500, 635},  //
    {100, 546}, {250, 546}, {400, 546}, {550, 546},  //
    {50, 464},  {200, 464}, {350, 464}, {500, 464},  //
    {100, 370}, {250, 370}, {400, 370}, {550, 370},  //
    {0, 238},
}};

// The indexes follow kSelectCatalog, not the field order of Building: the texts are columns 1 and
// 2. A column added in the middle of the SELECT shifts every index after it.
Building readBuilding(const Statement& row) {
    Building building;
    building.ident = row.columnInt(0);
    building.name = row.columnText(1);
    building.description = row.columnText(2);
    building.wood = row.columnInt(3);
    building.stone = row.columnInt(4);
    building.iron = row.columnInt(5);
    building.crop = row.columnInt(6);
    building.time = row.columnInt(7);
    building.popelation = row.columnInt(8);
    building.req_id = row.columnInt(9);
    building.req_level = row.columnInt(10);
    return building;
}

// The indexes follow kSelectBuilds; village comes last there, though it is the third field of
// Build.
Build readBuild(const Statement& row) {
    Build build;
    build.ident = row.columnInt(0);
    build.building = row.columnInt(1);
    build.inner = row.columnInt(2);
    build.level = row.columnInt(3);
    build.position = row.columnInt(4);
    build.village = row.columnInt(5);
    return build;
}

// Takes the statement over by value, so it ends with this call and not with the caller's scope.
std::vector<Build> readBuilds(Statement statement) {
    std::vector<Build> builds;
    while (statement.step()) builds.push_back(readBuild(statement));
    return builds;
}

// Binds one catalog element in the parameter order of the INSERT in insertBuildings. Time and
// population sit inside "cost", next to the raw materials. An absent "cost" or "requires" is
// replaced by the shared null value, so all eleven parameters are bound for every row and none
// depends on the row before.
void bindCatalogRow(Statement& row, const rapidjson::Value& item) {
    static const rapidjson::Value kNone;
    const rapidjson::Value* cost = json::object(item, "cost");
    const rapidjson::Value* prerequisite = json::object(item, "requires");
    const rapidjson::Value& c = cost ? *cost : kNone;
    const rapidjson::Value& r = prerequisite ? *prerequisite : kNone;
    row.bind(1, json::getIntOrText(item, "ident"))
        .bind(2, json::getString(item, "name"))
        .bind(3, Database::cleanUp(json::getString(item, "description")))
        .bind(4, json::getIntOrText(c, "wood"))
        .bind(5, json::getIntOrText(c, "stone"))
        .bind(6, json::getIntOrText(c, "iron"))
        .bind(7, json::getIntOrText(c, "crop"))
        .bind(8, json::getIntOrText(c, "time"))
        .bind(9, json::getIntOrText(c, "popelation"))
        .bind(10, json::getIntOrText(r, "building"))
        .bind(11, json::getIntOrText(r, "level"));
}

}  // namespace

void BuildingModel::insertBuildings() {
    Database* db = Database::getInstance();
    // This lookup must come before generation() is read: it opens the connection if needed, and
    // opening raises the number. Read earlier, the number would be that of the previous
    // connection.
    bool present = getBuilding(kCatalogMarker).ident != 0;
    if (present && catalogGeneration_ == db->generation()) return;
    std::string text = engine::FileUtils::instance().readAsset("buildings.json");
    rapidjson::Document catalog;
    if (text.empty() || !json::parse(text, catalog) || !catalog.IsArray()) {
        engine::log(engine::LogLevel::Warning, "store",
                    std::string("buildings.json is missing or not a JSON array; the building catalog ") +
                        (present ? "stays as stored" : "stays empty"));
        // A stored catalog is better than none; an empty one is tried again.
        if (present) catalogGeneration_ = db->generation();
        return;
    }
    // Opened only after the asset has parsed as an array, so a bad file never reaches the DELETE.
    // The transaction ends when the batch leaves scope, or with the caller's if one was already
    // open.
    Database::Batch batch;
    store::clearTable(schema::kBuildings, "Buildings");
    store::insertRows(
        "INSERT INTO Buildings (ident, name, description, wood, stone, iron, crop, time, popelation, req_id, "
        "req_level) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        catalog, bindCatalogRow);
    catalogGeneration_ = db->generation();
}

Building BuildingModel::getBuilding(int ident) {
    Statement statement =
        Database::getInstance()->query(kSelectCatalog + "WHERE ident = ? ORDER BY rowid LIMIT 1");
    statement.bind(1, ident);
    return statement.step() ? readBuilding(statement) : Building{};
}

// The side of a type is the shared rule's, so the catalog is read whole
// (it has a few dozen rows) and sorted out here.
std::vector<Building> BuildingModel::getBuildingsforSide(bool centre) {
    Statement statement = Database::getInstance()->query(kSelectCatalog + "ORDER BY rowid");
    std::vector<Building> buildings;
    while (statement.step()) {
        Building type = readBuilding(statement);
        // The two rules are asked separately, so a type that meets neither would appear in neither
        // list.
        if (centre ? rules::isCentreType(type.ident) : rules::isOuterType(type.ident))
            buildings.push_back(std::move(type));
    }
    return buildings;
}

void BuildingModel::clearData() { store::clearTable(schema::kBuilds, "Builds"); }

void BuildingModel::inserBuildings(const rapidjson::Value& array) {
    Database::Batch batch;
    // Inside the batch, so the old rows and the new ones change in the same commit.
    clearData();
    store::insertRows(
        "INSERT INTO Builds (ident, building, inner, level, position, village) VALUES (?, ?, ?, ?, ?, ?)",
        array, [](Statement& row, const rapidjson::Value& item) {
            row.bind(1, json::getInt(item, "id"))
                .bind(2, json::getInt(item, "type"))
                .bind(3, json::getInt(item, "side"))
                .bind(4, json::getInt(item, "level"))
                .bind(5, json::getInt(item, "position"))
                .bind(6, json::getInt(item, "village_id"));
        });
}

// If a village has several buildings of the type, the row with the lowest rowid wins, whatever its
// level; getHighestLevel is the one that compares levels.
Build BuildingModel::getBuilding(int village, int building) {
    Statement statement = Database::getInstance()->query(
        kSelectBuilds + "WHERE village = ? AND building = ? ORDER BY rowid LIMIT 1");
    statement.bind(1, village).bind(2, building);
    return statement.step() ? readBuild(statement) : Build{};
}

Build BuildingModel::getBuildingAt(int village, int inner, int position) {
    Statement statement = Database::getInstance()->query(
        kSelectBuilds + "WHERE village = ? AND inner = ? AND position = ? ORDER BY rowid LIMIT 1");
    statement.bind(1, village).bind(2, inner).bind(3, position);
    return statement.step() ? readBuild(statement) : Build{};
}

std::vector<Build> BuildingModel::getVillageBuildings(int village) {
    Statement statement = Database::getInstance()->query(kSelectBuilds + "WHERE village = ? ORDER BY rowid");
    statement.bind(1, village);
    return readBuilds(std::move(statement));
}

std::vector<Build> BuildingModel::getBuildingsIn(int village, int inner) {
    Statement statement =
        Database::getInstance()->query(kSelectBuilds + "WHERE village = ? AND inner = ? ORDER BY rowid");
    statement.bind(1, village).bind(2, inner);
    return readBuilds(std::move(statement));
}

std::optional<int> BuildingModel::getHighestLevel(int village, int building) {
    Statement statement =
        Database::getInstance()->query("SELECT MAX(level) FROM Builds WHERE village = ? AND building = ?");
    statement.bind(1, village).bind(2, building);
    // MAX without GROUP BY yields one row even when nothing matches, and that row holds NULL. The
    // null test is therefore what tells "no such building" from a building at level 0.
    if (!statement.step() || statement.columnIsNull(0)) return std::nullopt;
    return statement.columnInt(0);
}

int BuildingModel::priceInLevel(int price, int level) { return rules::priceInLevel(price, level); }

// Positions count from 1 and the table from 0: position 6 reads kSlots[5], {200, 635}, and 21
// reads the last entry, {0, 238}. Positions 0 and 22 both give {100, 728}.
engine::Vec2 BuildingModel::getPostionFromInt(int position) {
    if (position < 1 || position > static_cast<int>(kSlots.size())) return kSlots[0];
    return kSlots[static_cast<size_t>(position - 1)];
}

// A type without a prerequisite passes without a query. So does the default Building that
// getBuilding returns for an unknown type, since its req_id is 0. Otherwise the highest level in
// the village counts, and an empty optional tells the rule that the required type is absent.
bool BuildingModel::checkRequredBuilding(const Building& building, int village) {
    if (building.req_id == 0) return true;
    return rules::requirementMet(building.req_id, building.req_level,
                                 getHighestLevel(village, building.req_id));
}
