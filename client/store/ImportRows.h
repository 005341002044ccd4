#pragma once
// The row loop every import shares: one INSERT prepared once and run for
// each element of a JSON array that is an object. Anything else in the array
// (a number, a text, null, a nested array) carries no record and is skipped,
// so it can neither add a phantom row of zeros nor stop the rows after it. A
// row SQLite refuses is left out and logged; the import goes on.

#include <rapidjson/document.h>

#include <string>

#include "store/Database.h"

namespace store {

template <class BindRow>
void insertRows(const std::string& insertSql, const rapidjson::Value& array, BindRow&& bindRow) {
    if (!array.IsArray()) return;
    Database* db = Database::getInstance();
    Statement insert = db->query(insertSql);
    if (!insert) return;
    int failed = 0;
    for (const rapidjson::Value& element : array.GetArray()) {
        if (!element.IsObject()) continue;
        bindRow(insert, element);
        if (!insert.run()) ++failed;
    }
    if (failed > 0) db->noteFailedRows(insertSql, failed);
}

// Empties a table, creating it first when it is missing.
inline void clearTable(const char* createSql, const char* table) {
    Database* db = Database::getInstance();
    db->execute(createSql);
    db->execute(std::string("DELETE FROM ") + table);
}

}  // namespace store
