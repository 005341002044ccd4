/*
 * Moves villages from the server's JSON into the Villages table and back out as records. An import
 * rebuilds the table and cleans stocks and names on the way in, so the readers only convert
 * columns. Both readers share one column list and one row reader.
 */
#include "store/VillageModel.h"

#include <cfloat>
#include <cmath>

#include "store/Database.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

namespace {

// readVillage reads these columns by position, so a change in their order must be made there too.
// The trailing space lets callers append their clauses.
const std::string kSelect =
    "SELECT ident, posX, posY, parent, wood, stone, iron, crop, stores, granaries, name FROM Villages ";

Village readVillage(const Statement& row) {
    Village village;
    village.ident = row.columnInt(0);
    village.posX = row.columnInt(1);
    village.posY = row.columnInt(2);
    village.parent = row.columnInt(3);
    village.wood = static_cast<float>(row.columnDouble(4));
    village.stone = static_cast<float>(row.columnDouble(5));
    village.iron = static_cast<float>(row.columnDouble(6));
    village.crop = static_cast<float>(row.columnDouble(7));
    village.stores = row.columnInt(8);
    village.granaries = row.columnInt(9);
    village.name = row.columnText(10);
    return village;
}

// A stock in whole units, kept within what the record's float can hold.
double wholeUnits(const rapidjson::Value& item, const char* key) {
    // Flooring goes towards minus infinity: 12.7 becomes 12 and -0.5 becomes -1. The clamp then
    // keeps the later cast to float in range, so 1e300 is stored as FLT_MAX.
    double value = std::floor(json::getDouble(item, key));
    return std::fmin(std::fmax(value, -FLT_MAX), FLT_MAX);
}

// At most `limit` bytes without splitting a UTF-8 sequence: the cut moves
// back over continuation bytes (10xxxxxx) to the start of their character.
std::string cutAtCharacter(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    // text[end] is the first byte left out. With 254 ASCII bytes and a two-byte character after
    // them, the limit 255 lands on its second byte; the loop steps back to 254 and the whole
    // character goes.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

void VillageModel::clearData() {
    Database* db = Database::getInstance();
    db->execute("DROP TABLE IF EXISTS Villages");
    db->execute(schema::kVillages);
}

void VillageModel::insertVillages(const rapidjson::Value& array) {
    // Lives until the function returns, so the table's rebuild and the inserts all happen within
    // one batch.
    Database::Batch batch;
    clearData();
    store::insertRows(
        "INSERT INTO Villages (ident, posX, posY, parent, wood, stone, iron, crop, stores, granaries, name) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        array, [](Statement& row, const rapidjson::Value& item) {
            // Parameter numbers follow the column list of the INSERT. The name is a temporary that
            // dies at the end of this expression, which works because the text bind copies it.
            row.bind(1, json::getInt(item, "id"))
                .bind(2, json::getInt(item, "x"))
                .bind(3, json::getInt(item, "y"))
                .bind(4, json::getInt(item, "parent_id"))
                .bind(5, wholeUnits(item, "wood"))
                .bind(6, wholeUnits(item, "stone"))
                .bind(7, wholeUnits(item, "iron"))
                .bind(8, wholeUnits(item, "crop"))
                .bind(9, json::getInt(item, "stores"))
                .bind(10, json::getInt(item, "granaries"))
                .bind(11, cutAtCharacter(json::getString(item, "name"), Village::kMaxNameBytes));
        });
}

std::vector<Village> VillageModel::getVillages() {
    std::vector<Village> villages;
    Statement statement = Database::getInstance()->query(kSelect + "ORDER BY rowid");
    while (statement.step()) villages.push_back(readVillage(statement));
    return villages;
}

Village VillageModel::getVillage(int ident) {
    // If an id occurs twice, the row with the lowest rowid is returned.
    Statement statement = Database::getInstance()->query(kSelect + "WHERE ident = ? ORDER BY rowid LIMIT 1");
    statement.bind(1, ident);
    return statement.step() ? readVillage(statement) : Village{};
}
