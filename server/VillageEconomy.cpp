/*
 * Works out what a village holds at a given moment from its last stored stock, and changes that
 * stock. Reading a stock projects the stored row forward with the current rates and writes
 * nothing. Spending, adding and taking share one path: settle the row up to the given time, read
 * it again, change the amounts and write all four back. Rates are not stored but computed from
 * buildings, armies and the owner's boosts on each call, so a village has to be settled before any
 * of these change, or the new rates would apply to time already past.
 */
#include "server/VillageEconomy.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rules/Economy.h"
#include "server/Catalog.h"
#include "server/Database.h"
#include "server/GameTime.h"
#include "server/Notice.h"

namespace server {

namespace {

// `found` tells a missing village apart from one whose stock is all zero.
struct StoredStock {
    Stock stock;
    int64_t updatedAt = 0;
    bool found = false;
};

StoredStock readStock(Database& db, int village) {
    StoredStock stored;
    // A stock is read to be written back: no other change may write it in
    // between (a no-op outside a change, or with one writer at a time).
    db.lockVillage(village);
    Query query = db.query("SELECT wood, stone, iron, crop, updated_at FROM villages WHERE id = ?");
    query.bind(1, village);
    if (!query.step()) return stored;
    // The column order of the query fixes the index of each resource (0 wood, 1 stone, 2 iron, 3
    // crop) that every array here relies on.
    for (int resource = 0; resource < 4; ++resource) stored.stock.amount[resource] = query.real(resource);
    stored.updatedAt = query.int64(4);
    stored.found = true;
    return stored;
}

}  // namespace

// Gathers everything in one pass over the buildings, then adds the armies and the boosts. A type
// or unit that the catalog lacks adds no population or upkeep.
VillageRates VillageEconomy::rates(int village) const {
    VillageRates rates;
    std::vector<int> stores;
    std::vector<int> granaries;
    Query buildings = context_.db.query("SELECT type, level FROM buildings WHERE village_id = ?");
    buildings.bind(1, village);
    while (buildings.step()) {
        int type = buildings.integer(0);
        int level = buildings.integer(1);
        int resource = rules::fieldResource(type);
        if (resource >= 0) rates.fields[resource] += rules::fieldProduction(level);
        if (const BuildingType* entry = context_.catalog.building(type)) {
            rates.population += rules::populationUpkeep(level, entry->population);
        }
        // Levels are collected rather than summed, since the capacity is worked out from the whole
        // list once all buildings are known.
        if (type == rules::kStoreBuilding) stores.push_back(level);
        if (type == rules::kGranaryBuilding) granaries.push_back(level);
    }
    // The population eats too, so upkeep starts from it and the armies come on top. They are
    // chosen by the village they stand in, whichever village is their home.
    rates.upkeep = rates.population;
    Query armies =
        context_.db.query("SELECT unit_id, SUM(count) FROM armies WHERE village_id = ? GROUP BY unit_id");
    armies.bind(1, village);
    while (armies.step()) {
        if (const UnitType* unit = context_.catalog.unit(armies.integer(0))) {
            // The sum over levels can pass the int range even when no
            // single group does; it saturates rather than wrapping round
            // to a negative upkeep that would feed the village.
            rates.upkeep += rules::armyUpkeep(rules::saturate(armies.int64(1)), unit->crop);
        }
    }
    int storeCapacity = rules::storageCapacity(stores);
    // Wood, stone and iron share the stores' capacity, each up to the full figure; crop has the
    // granaries'.
    rates.capacity = {storeCapacity, storeCapacity, storeCapacity, rules::storageCapacity(granaries)};
    Query boosts = context_.db.query(
        "SELECT p.wood_end, p.stone_end, p.iron_end, p.crop_end FROM villages v JOIN players p ON p.id = "
        "v.player_id WHERE v.id = ?");
    boosts.bind(1, village);
    if (boosts.step()) {
        for (int resource = 0; resource < 4; ++resource) rates.boostEnd[resource] = boosts.int64(resource);
    }
    return rates;
}

// Touches no stored data. The rates are taken as constant from `from` to `to`, so a span must not
// reach across a change of buildings or armies. A `to` at or before `from` returns the stock as it
// was, never running production backwards.
Stock VillageEconomy::project(const Stock& stored, int64_t from, int64_t to,
                              const VillageRates& rates) const {
    Stock stock = stored;
    if (to <= from) return stock;
    for (int resource = 0; resource < 4; ++resource) {
        double eaten = resource == rules::kCrop ? rates.upkeep : 0;
        stock.amount[resource] =
            rules::projectStock(stock.amount[resource], from, to, rates.fields[resource], eaten,
                                context_.time.speed(), rates.boostEnd[resource], rates.capacity[resource]);
    }
    return stock;
}

// A village that does not exist yields a stock of zeros, not an error.
Stock VillageEconomy::stockAt(int village, int64_t time) const {
    StoredStock stored = readStock(context_.db, village);
    if (!stored.found) return {};
    return project(stored.stock, stored.updatedAt, time, rates(village));
}

void VillageEconomy::store(int village, int64_t time, const Stock& stock) {
    context_.db
        .query(
            "UPDATE villages SET wood = ?, stone = ?, iron = ?, crop = ?, updated_at = max(updated_at, ?) "
            "WHERE id = ?")
        .bind(1, stock.amount[0])
        .bind(2, stock.amount[1])
        .bind(3, stock.amount[2])
        .bind(4, stock.amount[3])
        .bind(5, time)
        .bind(6, village)
        .run();
}

void VillageEconomy::settle(int village, int64_t time) {
    StoredStock stored = readStock(context_.db, village);
    if (!stored.found || time <= stored.updatedAt) return;
    store(village, time, project(stored.stock, stored.updatedAt, time, rates(village)));
}

// All four resources are checked before the first is reduced, so a refusal costs nothing; the
// settling done beforehand stays, as it only brings the row up to date.
bool VillageEconomy::spend(int village, int64_t time, const Amounts& cost) {
    settle(village, time);
    StoredStock stored = readStock(context_.db, village);
    if (!stored.found) return context_.refuse(notices::kNoSuchVillage);
    for (int resource = 0; resource < 4; ++resource) {
        if (cost[resource] < 0) return context_.refuse("A price cannot be below zero.");
        // The tolerance absorbs rounding in the projected amounts: 99.9999999 pays a price of 100.
        // The clamp to 0.0 below then keeps the tiny remainder from being stored as a negative
        // stock.
        if (stored.stock.amount[resource] + 1e-6 < static_cast<double>(cost[resource]))
            return context_.refuse("Not enough " + std::string(rules::resourceName(resource)) + ".");
    }
    for (int resource = 0; resource < 4; ++resource) {
        stored.stock.amount[resource] = std::max(0.0, stored.stock.amount[resource] - cost[resource]);
    }
    store(village, time, stored.stock);
    return true;
}

// Only asks, without reserving room or storing anything. With 950 held and a capacity of 1000, 50
// more fit and 51 are refused. `resource` indexes the arrays directly, so it must be 0 to 3.
bool VillageEconomy::holds(int village, int64_t time, int resource, int64_t amount) {
    Stock stock = stockAt(village, time);
    int capacity = rates(village).capacity[resource];
    if (stock.amount[resource] + static_cast<double>(amount) <= capacity + 1e-6) return true;
    const char* building = resource == rules::kCrop ? "granary" : "store";
    return context_.refuse("The " + std::string(building) + " holds " + std::to_string(capacity) + " " +
                           std::string(rules::resourceName(resource)) + " at most.");
}

void VillageEconomy::add(int village, int64_t time, const Amounts& amount) {
    settle(village, time);
    StoredStock stored = readStock(context_.db, village);
    if (!stored.found) return;
    VillageRates current = rates(village);
    for (int resource = 0; resource < 4; ++resource) {
        double& stock = stored.stock.amount[resource];
        // A stock already above capacity is kept rather than cut: 1200 held with room for 1000
        // stays 1200 and gains nothing. Otherwise whatever exceeds the capacity is lost. Negative
        // amounts count as 0.
        double capacity = std::max<double>(current.capacity[resource], stock);
        stock = std::min(stock + static_cast<double>(std::max<int64_t>(amount[resource], 0)), capacity);
    }
    store(village, time, stored.stock);
}

Amounts VillageEconomy::takeUpTo(int village, int64_t time, const Amounts& wanted) {
    settle(village, time);
    StoredStock stored = readStock(context_.db, village);
    Amounts taken{};
    if (!stored.found) return taken;
    for (int resource = 0; resource < 4; ++resource) {
        double& stock = stored.stock.amount[resource];
        // Only whole units are taken: from 99.7 with 150 wanted, 99 go and 0.7 stays. A negative
        // wish counts as 0, so it cannot add to the stock.
        taken[resource] =
            std::min<int64_t>(std::max<int64_t>(wanted[resource], 0), static_cast<int64_t>(stock));
        stock -= static_cast<double>(taken[resource]);
    }
    store(village, time, stored.stock);
    return taken;
}

int VillageEconomy::highestLevel(int village, int type) const {
    // MAX without GROUP BY gives one row even when no building matches, with NULL in it.
    Query query = context_.db.query("SELECT MAX(level) FROM buildings WHERE village_id = ? AND type = ?");
    query.bind(1, village).bind(2, type);
    return query.step() ? query.integer(0) : 0;
}

// Recounts from all buildings instead of adding a difference, so calling it again does no harm. It
// must run after the building row is written.
void VillageEconomy::refreshPopulation(int village) {
    int population = rates(village).population;
    context_.db.query("UPDATE villages SET population = ? WHERE id = ?")
        .bind(1, population)
        .bind(2, village)
        .run();
}

}  // namespace server
