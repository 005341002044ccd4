#include "server/VillageFactory.h"

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "rules/Types.h"
#include "rules/Winners.h"
#include "server/Database.h"
#include "server/WorldSchema.h"

namespace server {

namespace {

struct StartingBuilding {
    int type;
    int side;
    int position;
};

constexpr StartingBuilding kStartingBuildings[] = {
    {rules::kMainBuilding, 1, 1}, {rules::kWoodField, 0, 1}, {rules::kStoneField, 0, 2},
    {rules::kIronField, 0, 3},    {rules::kCropField, 0, 4},
};

std::set<std::pair<int, int>> occupiedSquares(Database& db) {
    std::set<std::pair<int, int>> squares;
    Query query = db.query("SELECT x, y FROM villages");
    while (query.step()) squares.emplace(query.integer(0), query.integer(1));
    return squares;
}

int64_t villageCount(Database& db, const char* sql) {
    Query query = db.query(sql);
    return query.step() ? query.int64(0) : 0;
}

}  // namespace

int VillageFactory::create(int player, int parent, const std::string& name, int x, int y,
                           const Amounts& stock) {
    Query insert = context_.db.query(
        "INSERT OR IGNORE INTO villages (player_id, parent_id, name, x, y, wood, stone, iron, crop, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, player).bind(2, parent).bind(3, name).bind(4, x).bind(5, y);
    for (int resource = 0; resource < 4; ++resource)
        insert.bind(6 + resource, static_cast<double>(stock[resource]));
    insert.bind(10, context_.now);
    if (!insert.run() || context_.db.changes() != 1) return 0;
    int village = static_cast<int>(context_.db.lastInsertId());
    for (const StartingBuilding& building : kStartingBuildings) {
        context_.db
            .query("INSERT INTO buildings (village_id, type, side, position, level) VALUES (?, ?, ?, ?, 1)")
            .bind(1, village)
            .bind(2, building.type)
            .bind(3, building.side)
            .bind(4, building.position)
            .run();
    }
    VillageEconomy(context_).refreshPopulation(village);
    return village;
}

std::pair<int, int> VillageFactory::freeSquareNearCentre(int seed) {
    std::set<std::pair<int, int>> taken = occupiedSquares(context_.db);
    std::mt19937 random(static_cast<unsigned>(seed));
    while (true) {
        int radius = WorldSchema::mapRadius(context_.db);
        for (int ring = 0; ring <= radius; ++ring) {
            std::vector<std::pair<int, int>> free;
            for (int x = -ring; x <= ring; ++x) {
                for (int y = -ring; y <= ring; ++y) {
                    if (std::max(std::abs(x), std::abs(y)) != ring || taken.count({x, y})) continue;
                    free.emplace_back(x, y);
                }
            }
            if (!free.empty()) return free[random() % free.size()];
        }
        WorldSchema::setMapRadius(context_.db, radius + 10);
    }
}

void VillageFactory::seed(int count) {
    int64_t existing = villageCount(context_.db, "SELECT COUNT(*) FROM villages WHERE player_id = 1");
    if (existing >= count) return;
    int64_t total = villageCount(context_.db, "SELECT COUNT(*) FROM villages") + (count - existing);
    int radius = WorldSchema::mapRadius(context_.db);
    int needed = static_cast<int>(std::ceil((std::sqrt(4.0 * static_cast<double>(total)) - 1) / 2));
    if (needed > radius) {
        radius = needed;
        WorldSchema::setMapRadius(context_.db, radius);
    }
    std::set<std::pair<int, int>> taken = occupiedSquares(context_.db);
    std::mt19937 random(static_cast<unsigned>(20240 + existing));
    std::uniform_int_distribution<int> coordinate(-radius, radius);
    for (int64_t made = existing; made < count && !context_.db.failed();) {
        int x = coordinate(random);
        int y = coordinate(random);
        if (!taken.insert({x, y}).second) continue;
        ++made;
        create(rules::kWorldPlayer, 0, "Hamlet " + std::to_string(made), x, y, {500, 500, 500, 500});
    }
}

}  // namespace server
