#include "server/VillageFactory.h"

#include <algorithm>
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

// Every ring of squares below this one is taken. The triggers of the world
// lower it when a village leaves its square.
int firstOpenRing(Database& db) {
    Query query = db.query("SELECT value FROM meta WHERE key = 'free_ring'");
    return query.step() ? std::max(0, query.integer(0)) : 0;
}

void setFirstOpenRing(Database& db, int ring) {
    db.query("UPDATE meta SET value = ? WHERE key = 'free_ring'").bind(1, ring).run();
}

// The free squares of the ring `ring` squares out from the centre, by x and
// then by y, each column looked up on the villages' (x, y) index: the two
// edge columns whole, the others at their top and bottom square only.
std::vector<std::pair<int, int>> freeSquaresOfRing(Database& db, int ring) {
    std::vector<std::pair<int, int>> free;
    std::vector<int> taken;
    for (int x = -ring; x <= ring; ++x) {
        bool edge = x == -ring || x == ring;
        Query column =
            db.query(edge ? "SELECT y FROM villages WHERE x = ?1 AND y BETWEEN -?2 AND ?2 ORDER BY y"
                          : "SELECT y FROM villages WHERE x = ?1 AND y IN (-?2, ?2) ORDER BY y");
        column.bind(1, x).bind(2, ring);
        taken.clear();
        while (column.step()) taken.push_back(column.integer(0));
        for (int y = -ring; y <= ring; y += edge ? 1 : 2 * ring) {
            if (!std::binary_search(taken.begin(), taken.end(), y)) free.emplace_back(x, y);
        }
    }
    return free;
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

// Walks outward from the first ring that may have room rather than over
// the whole world, so registering costs the same in a world of a hundred
// villages as in one of a hundred thousand.
std::pair<int, int> VillageFactory::freeSquareNearCentre(int seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    int ring = firstOpenRing(context_.db);
    while (true) {
        int radius = WorldSchema::mapRadius(context_.db);
        for (; ring <= radius && !context_.db.failed(); ++ring) {
            std::vector<std::pair<int, int>> free = freeSquaresOfRing(context_.db, ring);
            if (free.empty()) continue;
            setFirstOpenRing(context_.db, ring);
            return free[random() % free.size()];
        }
        // A failed lookup would look like a full map: give up on it, and the
        // failure rolls the registration back.
        if (context_.db.failed()) return {0, 0};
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
