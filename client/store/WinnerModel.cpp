/*
 * Replaces the stored winners on import and reads them back sorted for display. Only the numeric
 * type is stored; the title is derived from it on each read, so typeFromText and titleFor must
 * agree on the numbers.
 */
#include "store/WinnerModel.h"

#include "store/Database.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

namespace {

// The match is exact and case-sensitive: "Attack" gives 0, just as a missing type does if it reads
// as empty text.
int typeFromText(const std::string& text) {
    if (text == "attack") return 1;
    if (text == "defend") return 2;
    if (text == "raid") return 3;
    return 0;
}

}  // namespace

void WinnerModel::clearData() { store::clearTable(schema::kWinners, "Winners"); }

void WinnerModel::insertWinners(const rapidjson::Value& array) {
    // Declared before the clearing, so that emptying and refilling share one batch.
    Database::Batch batch;
    clearData();
    store::insertRows("INSERT INTO Winners (player, points, claimed, type) VALUES (?, ?, ?, ?)", array,
                      [](Statement& row, const rapidjson::Value& item) {
                          row.bind(1, json::getInt(item, "player_id"))
                              .bind(2, json::getInt(item, "points"))
                              .bind(3, json::getInt(item, "claimed"))
                              .bind(4, typeFromText(json::getString(item, "type")));
                      });
}

std::vector<Winner> WinnerModel::getWinners() {
    // Type 0 sorts ahead of the attackers. Equal points within a type fall back to rowid, which
    // keeps the order the same from one read to the next.
    Statement statement = Database::getInstance()->query(
        "SELECT player, points, claimed, type FROM Winners ORDER BY type ASC, points DESC, rowid");
    std::vector<Winner> winners;
    // An invalid statement steps to false at once, so the result is then an empty list.
    while (statement.step()) {
        Winner winner;
        winner.player = statement.columnInt(0);
        winner.points = statement.columnInt(1);
        winner.claimed = statement.columnInt(2);
        winner.type = statement.columnInt(3);
        winner.title = titleFor(winner.type);
        winners.push_back(std::move(winner));
    }
    return winners;
}

// Types outside 1 to 3 give an empty title, and their winners still stay in the list.
std::string WinnerModel::titleFor(int type) {
    switch (type) {
        case 1:
            return "Attackers";
        case 2:
            return "Defenders";
        case 3:
            return "Raiders";
        default:
            return "";
    }
}
