/*
 * Rewrites the Armies table from a JSON array and reads it back as Army values. The public
 * selections differ only in the condition and values they hand to getData, which runs the query
 * and copies the rows. No rows are kept here between calls, so each selection queries the table
 * again.
 */
#include "store/ArmyModel.h"

#include "store/Database.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

void ArmyModel::clearData() { store::clearTable(schema::kArmies, "Armies"); }

void ArmyModel::insertArmies(const rapidjson::Value& array) {
    if (!array.IsArray()) return;
    // Opened before the clearing, so that emptying and refilling commit together when the batch
    // ends; inside a transaction already running it joins that one and leaves the commit to its
    // owner.
    Database::Batch batch;
    clearData();
    store::insertRows(
        "INSERT INTO Armies (unit, count, level, village, a_from, player) VALUES (?, ?, ?, ?, ?, ?)", array,
        [](Statement& row, const rapidjson::Value& item) {
            row.bind(1, json::getInt(item, "unit_id"))
                .bind(2, json::getInt(item, "count"))
                .bind(3, json::getInt(item, "level"))
                .bind(4, json::getInt(item, "village_id"))
                .bind(5, json::getInt(item, "from"))
                .bind(6, json::getInt(item, "player_id"));
        });
}

std::vector<Army> ArmyModel::getArmiesIn(int village) { return getData("village = ?", {village}); }

std::vector<Army> ArmyModel::getOutsideArmyForVillage(int village) {
    // Each placeholder takes its own value, hence the village twice. For village 5, a row with
    // a_from 5 and village 9 matches; one with both 5 does not.
    return getData("a_from = ? AND village <> ?", {village, village});
}

std::vector<Army> ArmyModel::getHelpingArmiesinVillage(int village) {
    return getData("a_from <> ? AND village = ?", {village, village});
}

std::vector<Army> ArmyModel::getOutsideArmy(int from, int village) {
    return getData("a_from = ? AND village = ?", {from, village});
}

std::vector<Army> ArmyModel::getArmiesAtHome(int village, int player) {
    return getData("a_from = ? AND village = ? AND player = ?", {village, village, player});
}

std::vector<Army> ArmyModel::getData(const std::string& where, const std::vector<SqlValue>& values) {
    // The condition goes into the SQL as text, so callers pass fixed wording and bind the numbers.
    // Within a unit type, rowid settles the order.
    Statement statement = Database::getInstance()->query(
        "SELECT unit, count, level, a_from, village, player FROM Armies WHERE " + where +
            " ORDER BY unit DESC, rowid",
        values);
    std::vector<Army> armies;
    while (statement.step()) {
        Army army;
        army.unit = statement.columnInt(0);
        army.count = statement.columnInt(1);
        army.level = statement.columnInt(2);
        // Columns count from 0 in SELECT order, where a_from precedes village, unlike in the
        // INSERT.
        army.a_from = statement.columnInt(3);
        army.village = statement.columnInt(4);
        army.player = statement.columnInt(5);
        armies.push_back(army);
    }
    return armies;
}
