/*
 * Keeps the player's reports in the Report table and returns them as a full list or singly by id.
 * A refill empties the table before it inserts, so reports of two answers never mix. The body
 * passes through as plain text and is not parsed here.
 */
#include "store/ReportModel.h"

#include "store/Database.h"
#include "store/DateText.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

namespace {

const std::string kSelect = "SELECT ident, viewed, title, body, time FROM Report ";

// Reads by position in kSelect's column order, counted from 0. Any nonzero viewed value counts as
// viewed.
Report readReport(const Statement& row) {
    Report report;
    report.ident = row.columnInt(0);
    report.viewed = row.columnInt(1) != 0;
    report.title = row.columnText(2);
    report.body = row.columnText(3);
    report.time = store::timeFromText(row.columnText(4));
    return report;
}

}  // namespace

void ReportModel::clearData() { store::clearTable(schema::kReport, "Report"); }

void ReportModel::insertReports(const rapidjson::Value& array) {
    Database::Batch batch;
    clearData();
    store::insertRows("INSERT INTO Report (ident, viewed, title, body, time) VALUES (?, ?, ?, ?, ?)", array,
                      [](Statement& row, const rapidjson::Value& item) {
                          row.bind(1, json::getInt(item, "id"))
                              .bind(2, json::getInt(item, "is_read"))
                              .bind(3, json::getString(item, "title"))
                              .bind(4, json::getString(item, "body"))
                              .bind(5, json::getString(item, "created_at"));
                      });
}

// rowid order is the order of insertion, which is how the server's order survives without a column
// of its own.
std::vector<Report> ReportModel::getReports() {
    Statement statement = Database::getInstance()->query(kSelect + "ORDER BY rowid");
    std::vector<Report> reports;
    while (statement.step()) reports.push_back(readReport(statement));
    return reports;
}

// With a duplicate id the row inserted first is returned.
Report ReportModel::getReport(int ident) {
    Statement statement = Database::getInstance()->query(kSelect + "WHERE ident = ? ORDER BY rowid LIMIT 1");
    statement.bind(1, ident);
    return statement.step() ? readReport(statement) : Report{};
}
