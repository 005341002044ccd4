/*
 * Stores troop movements and lists those leaving or heading for a village. Both directions run
 * through one query helper that differs only in the column matched against the village. Rows stay
 * in the table after their arrival; they are filtered out on each read against the server time, so
 * a list can shrink without a new download.
 */
#include "store/MovementModel.h"

#include <string>

#include "store/Database.h"
#include "store/DateText.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"
#include "util/Session.h"

namespace {

// `column` is pasted into the SQL because a placeholder can stand only for a value, not for a
// column name. It must therefore stay a literal from this code, as "m_from" and "target" are; the
// village is bound.
std::vector<Movement> select(const char* column, int village, int64_t serverNow) {
    Statement statement = Database::getInstance()->query(
        std::string("SELECT type, m_from, target, source, package, start, end FROM Movements WHERE ") +
            column + " = ? AND type < 5 ORDER BY rowid",
        {village});
    std::vector<Movement> movements;
    while (statement.step()) {
        Movement movement;
        movement.type = statement.columnInt(0);
        movement.m_from = statement.columnInt(1);
        movement.target = statement.columnInt(2);
        movement.source = statement.columnInt(3);
        movement.package = statement.columnText(4);
        movement.start = store::timeFromText(statement.columnText(5));
        movement.end = store::timeFromText(statement.columnText(6));
        // The end is stored as text, so the time test happens here and not in the SQL. With
        // serverNow 1000, an end of 1000 gives 0 and is kept, while 999 gives -1 and is dropped.
        if (movement.end - serverNow >= 0) movements.push_back(std::move(movement));
    }
    return movements;
}

}  // namespace

void MovementModel::clearData() { store::clearTable(schema::kMovements, "Movements"); }

void MovementModel::insertMovements(const rapidjson::Value& array) {
    // Has to stay ahead of clearData, or an answer without movements would wipe the stored ones.
    // An empty array passes and does empty the table.
    if (!array.IsArray()) return;
    Database::Batch batch;
    clearData();
    store::insertRows(
        "INSERT INTO Movements (type, m_from, target, source, package, start, end) VALUES (?, ?, ?, ?, ?, ?, "
        "?)",
        array, [](Statement& row, const rapidjson::Value& item) {
            row.bind(1, json::getInt(item, "type"))
                .bind(2, json::getInt(item, "from"))
                .bind(3, json::getInt(item, "target"))
                .bind(4, json::getInt(item, "source"))
                .bind(5, json::getString(item, "package"))
                .bind(6, json::getString(item, "start"))
                .bind(7, json::getString(item, "end"));
        });
}

std::vector<Movement> MovementModel::getGoingMovements(int village) {
    return getGoingMovements(village, Session::serverNow());
}

std::vector<Movement> MovementModel::getGoingMovements(int village, int64_t serverNow) {
    return select("m_from", village, serverNow);
}

std::vector<Movement> MovementModel::getCommingMovements(int village) {
    return getCommingMovements(village, Session::serverNow());
}

std::vector<Movement> MovementModel::getCommingMovements(int village, int64_t serverNow) {
    return select("target", village, serverNow);
}
