/*
 * Keeps the alliances in one SQL table. An insert swaps the whole content for the new answer, and
 * the getters read it back through a shared column list and one row reader. The shorter list
 * getters only choose a column and direction for the full one.
 */
#include "store/AllianceModel.h"

#include <array>
#include <string_view>

#include "engine/Log.h"
#include "store/Database.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

namespace {

// readAlliance reads these columns by position, so a change of order here needs the same change
// there. The trailing space lets callers append their WHERE or ORDER BY.
const std::string kSelect =
    "SELECT ident, founder, name, population, attacking, defending, robbing, invited, description FROM "
    "Alliance ";

// A column name cannot be bound as a value, so only these fixed names may enter the ORDER BY text.
constexpr std::array<std::string_view, 7> kSortable = {"ident",     "founder",   "name",   "population",
                                                       "attacking", "defending", "robbing"};

Alliance readAlliance(const Statement& row) {
    Alliance alliance;
    alliance.ident = row.columnInt(0);
    alliance.founder = row.columnInt(1);
    alliance.name = row.columnText(2);
    alliance.population = row.columnInt(3);
    alliance.attacking = row.columnInt(4);
    alliance.defending = row.columnInt(5);
    alliance.robbing = row.columnInt(6);
    alliance.invited = row.columnInt(7);
    alliance.description = row.columnText(8);
    return alliance;
}

}  // namespace

void AllianceModel::clearData() { store::clearTable(schema::kAlliance, "Alliance"); }

void AllianceModel::insertAlliances(const rapidjson::Value& array) {
    // Opened before the clearing, so that the removal and the inserts share one batch.
    Database::Batch batch;
    clearData();
    // Nine columns but eight placeholders: invited is the literal 0, so name and description bind
    // at 7 and 8.
    store::insertRows(
        "INSERT INTO Alliance (ident, founder, population, attacking, defending, robbing, invited, name, "
        "description) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)",
        array, [](Statement& row, const rapidjson::Value& item) {
            row.bind(1, json::getInt(item, "id"))
                .bind(2, json::getInt(item, "player_id"))
                .bind(3, json::getInt(item, "population"))
                .bind(4, json::getInt(item, "attacking"))
                .bind(5, json::getInt(item, "defending"))
                .bind(6, json::getInt(item, "robbing"))
                .bind(7, json::getString(item, "name"))
                .bind(8, json::getString(item, "description"));
        });
}

Alliance AllianceModel::getAlliance(int ident) {
    // If an id occurs twice, the row with the lowest rowid is returned.
    Statement statement = Database::getInstance()->query(kSelect + "WHERE ident = ? ORDER BY rowid LIMIT 1");
    statement.bind(1, ident);
    return statement.step() ? readAlliance(statement) : Alliance{};
}

std::vector<Alliance> AllianceModel::getAlliances(const std::string& column, bool ascending) {
    std::string_view order = "ident";
    for (std::string_view known : kSortable) {
        if (known == column) order = known;
    }
    // They differ only when no name matched: "size" leaves the order at ident and logs a warning,
    // while the caller's direction still applies.
    if (order != column)
        engine::logOnce(engine::LogLevel::Warning, "store", "alliances have no column " + column);
    // The tie-breaking rowid stays ascending even when the column is sorted descending.
    Statement statement = Database::getInstance()->query(kSelect + "ORDER BY " + std::string(order) +
                                                         (ascending ? " ASC" : " DESC") + ", rowid");
    std::vector<Alliance> alliances;
    while (statement.step()) alliances.push_back(readAlliance(statement));
    return alliances;
}

std::vector<Alliance> AllianceModel::getAlliances(const std::string& column) {
    return getAlliances(column, false);
}

std::vector<Alliance> AllianceModel::getAlliances() { return getAlliances("ident", true); }
