#include "store/MapModel.h"

#include <cstdint>
#include <unordered_set>

#include "store/Database.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

namespace {

const std::string kSelect = "SELECT ident, player, name, parent, x, y, population FROM MapItems ";
const std::string kAt = kSelect + "WHERE x = ? AND y = ? ORDER BY rowid LIMIT 1";
const std::string kById = kSelect + "WHERE ident = ? ORDER BY rowid LIMIT 1";
// The (x, y) index holds the rowid as its last key, so this order is the
// index's own and needs no sort.
const std::string kIn = kSelect + "WHERE x BETWEEN ? AND ? AND y BETWEEN ? AND ? ORDER BY x, y, rowid";

// The squares that carry a village, read in one go. Most squares of a map
// window are empty, and this answers them without a statement of their own.
// It is read again after any write or rollback on the connection, so it can
// only hold too many squares (one then costs a query), never too few.
class Occupancy {
  public:
    bool mayHoldVillage(int x, int y) {
        Database* db = Database::getInstance();
        int64_t revision = db->revision();
        if (generation_ != db->generation() || revision_ != revision) {
            read();
            generation_ = db->generation();
            revision_ = revision;
        }
        return !complete_ || squares_.count(key(x, y)) > 0;
    }

  private:
    static uint64_t key(int x, int y) {
        return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y);
    }

    void read() {
        squares_.clear();
        Statement statement = Database::getInstance()->query("SELECT x, y FROM MapItems");
        complete_ = statement.valid();
        while (statement.step()) squares_.insert(key(statement.columnInt(0), statement.columnInt(1)));
        if (!statement.done()) complete_ = false;
    }

    int generation_ = -1;
    int64_t revision_ = -1;
    bool complete_ = false;
    std::unordered_set<uint64_t> squares_;
};

Occupancy& occupancy() {
    static Occupancy instance;
    return instance;
}

MapItem read(const Statement& statement) {
    MapItem item;
    item.ident = statement.columnInt(0);
    item.player = statement.columnInt(1);
    item.name = statement.columnText(2);
    item.parent = statement.columnInt(3);
    item.x = statement.columnInt(4);
    item.y = statement.columnInt(5);
    item.population = statement.columnInt(6);
    return item;
}

MapItem first(Statement statement) {
    if (!statement.step()) return MapItem{};
    return read(statement);
}

}  // namespace

void MapModel::clearData() { store::clearTable(schema::kMapItems, "MapItems"); }

void MapModel::insertMapItems(const rapidjson::Value& array) {
    if (!array.IsArray()) return;
    Database::Batch batch;
    clearData();
    store::insertRows(
        "INSERT INTO MapItems (ident, parent, population, player, x, y, name) VALUES (?, ?, ?, ?, ?, ?, ?)",
        array, [](Statement& row, const rapidjson::Value& item) {
            row.bind(1, json::getInt(item, "id"))
                .bind(2, json::getInt(item, "parent_id"))
                .bind(3, json::getInt(item, "population"))
                .bind(4, json::getInt(item, "player_id"))
                .bind(5, json::getInt(item, "x"))
                .bind(6, json::getInt(item, "y"))
                .bind(7, json::getString(item, "name"));
        });
}

MapItem MapModel::getVillageAt(int x, int y) {
    if (!occupancy().mayHoldVillage(x, y)) return MapItem{};
    Statement statement = Database::getInstance()->query(kAt);
    statement.bind(1, x).bind(2, y);
    return first(std::move(statement));
}

MapItem MapModel::getVillageById(int ident) {
    Statement statement = Database::getInstance()->query(kById);
    statement.bind(1, ident);
    return first(std::move(statement));
}

std::vector<MapItem> MapModel::getVillagesIn(int minX, int minY, int maxX, int maxY) {
    std::vector<MapItem> items;
    Statement statement = Database::getInstance()->query(kIn);
    statement.bind(1, minX).bind(2, maxX).bind(3, minY).bind(4, maxY);
    while (statement.step()) {
        MapItem item = read(statement);
        // Later rows of a square are hidden behind its first.
        if (!items.empty() && items.back().x == item.x && items.back().y == item.y) continue;
        items.push_back(std::move(item));
    }
    return items;
}
