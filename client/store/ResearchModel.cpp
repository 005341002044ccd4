/*
 * Stores how far each village has researched its unit types and answers lookups by village or by
 * village and type. It also decides whether a village's buildings allow a unit, which reads no
 * research rows but takes the building level from BuildingModel and leaves the comparison to the
 * game rules. A refill replaces the rows of all villages together.
 */
#include "store/ResearchModel.h"

#include "rules/GameRules.h"
#include "store/BuildingModel.h"
#include "store/Database.h"
#include "store/DateText.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

namespace {

const std::string kSelect = "SELECT village, type, level, ready, done FROM Research ";

// Column 3 is a date-time text and is converted, while column 4 is the plain flag; swapping them
// in kSelect would mix up `ready` and `done`.
Research readResearch(const Statement& row) {
    Research research;
    research.village = row.columnInt(0);
    research.type = row.columnInt(1);
    research.level = row.columnInt(2);
    research.ready = store::timeFromText(row.columnText(3));
    research.done = row.columnInt(4);
    return research;
}

}  // namespace

void ResearchModel::clearData() { store::clearTable(schema::kResearch, "Research"); }

void ResearchModel::insertResearches(const rapidjson::Value& array) {
    Database::Batch batch;
    clearData();
    store::insertRows("INSERT INTO Research (village, type, level, ready, done) VALUES (?, ?, ?, ?, ?)",
                      array, [](Statement& row, const rapidjson::Value& item) {
                          row.bind(1, json::getInt(item, "village_id"))
                              .bind(2, json::getInt(item, "unit_id"))
                              .bind(3, json::getInt(item, "level"))
                              .bind(4, json::getString(item, "end"))
                              .bind(5, json::getInt(item, "ready"));
                      });
}

// rowid settles the order when a type has more than one row, so the first of them is the one
// getResearchFor returns.
std::vector<Research> ResearchModel::getResearchesIn(int village) {
    Statement statement =
        Database::getInstance()->query(kSelect + "WHERE village = ? ORDER BY type ASC, rowid");
    statement.bind(1, village);
    std::vector<Research> researches;
    while (statement.step()) researches.push_back(readResearch(statement));
    return researches;
}

Research ResearchModel::getResearchFor(int type, int village) {
    Statement statement =
        Database::getInstance()->query(kSelect + "WHERE village = ? AND type = ? ORDER BY rowid LIMIT 1");
    // The parameters come as type, then village, but the SQL asks for the village first, hence the
    // crossed order of the binds.
    statement.bind(1, village).bind(2, type);
    return statement.step() ? readResearch(statement) : Research{};
}

bool ResearchModel::checkRequredBuilding(const Unit& unit, int village) {
    // 0 stands for no required building, so the building lookup is skipped.
    if (unit.requiredBuilding == 0) return true;
    return rules::requirementMet(unit.requiredBuilding, unit.level,
                                 BuildingModel::getHighestLevel(village, unit.requiredBuilding));
}
