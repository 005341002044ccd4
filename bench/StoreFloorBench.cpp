// The store's queries written plainly against SQLite, as counterparts of the
// models' figures in bench_MapLookupBench and bench_RankingsBench. Each case
// holds the same rows as its model's bench (the same generator and seed) in
// a file of its own with the store's tables, indexes, pragmas and open
// flags.
//
//   MapLookupPlainIndex  the map's radius-101 window (41,209 squares), one
//                        prepared, indexed SELECT per square, every column
//                        read: the lookup with no knowledge of which
//                        squares are empty
//   MapLookupNaiveScan   the same lookup on the table without its (x, y)
//                        index, so that every square scans all 10,000
//                        rows; one column of the window (203 squares) per
//                        iteration, as the whole window would take minutes
//   RankingsQueryPlain   the player rankings' ordered SELECT (population,
//                        highest first) read in full into plain values: the
//                        floor under opening the rankings

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/Schema.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRadius = 101;
constexpr int kVillages = 10000;
constexpr int kWorldRadius = 200;  // as in bench_MapLookupBench: one square in sixteen holds a village

fs::path& folder() {
    static fs::path path;
    return path;
}

// A connection with the store's pragmas and schema, optionally without the
// indexes.
enum class Indexes { Kept, Dropped };

class Store {
  public:
    Store(const std::string& name, Indexes indexes) {
        // Google Benchmark may call a case more than once; each call
        // starts from an empty file.
        std::string path = (folder() / name).string();
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) std::abort();
        for (const char* sql :
             {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"})
            exec(sql);
        for (const char* sql : schema::kTables) exec(sql);
        if (indexes == Indexes::Kept) {
            for (const char* sql : schema::kIndexes) exec(sql);
        }
    }
    ~Store() { sqlite3_close(db_); }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
        return statement;
    }

  private:
    sqlite3* db_ = nullptr;
};

// --- The map ----------------------------------------------------------------

void fillMap(Store& store) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> coordinate(-kWorldRadius, kWorldRadius);
    std::set<std::pair<int, int>> taken;
    store.exec("BEGIN");
    sqlite3_stmt* insert = store.prepare(
        "INSERT INTO MapItems (ident, parent, population, player, x, y, name) VALUES (?, 0, ?, ?, ?, ?, ?)");
    for (int id = 1; id <= kVillages; ++id) {
        std::pair<int, int> square;
        do square = {coordinate(random), coordinate(random)};
        while (!taken.insert(square).second);
        std::string name = "Village " + std::to_string(id);
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_int(insert, 2, id % 900);
        sqlite3_bind_int(insert, 3, id % 700);
        sqlite3_bind_int(insert, 4, square.first);
        sqlite3_bind_int(insert, 5, square.second);
        sqlite3_bind_text(insert, 6, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    store.exec("COMMIT");
}

struct Village {
    int ident = 0, player = 0, parent = 0, x = 0, y = 0, population = 0;
    std::string name;
};

// One square through `lookup`, read as the store's records are: plain values.
Village villageAt(sqlite3_stmt* lookup, int x, int y) {
    Village village;
    sqlite3_bind_int(lookup, 1, x);
    sqlite3_bind_int(lookup, 2, y);
    if (sqlite3_step(lookup) == SQLITE_ROW) {
        village.ident = sqlite3_column_int(lookup, 0);
        village.player = sqlite3_column_int(lookup, 1);
        const unsigned char* name = sqlite3_column_text(lookup, 2);
        village.name = name ? reinterpret_cast<const char*>(name) : "";
        village.parent = sqlite3_column_int(lookup, 3);
        village.x = sqlite3_column_int(lookup, 4);
        village.y = sqlite3_column_int(lookup, 5);
        village.population = sqlite3_column_int(lookup, 6);
    }
    sqlite3_reset(lookup);
    return village;
}

constexpr const char* kLookup =
    "SELECT ident, player, name, parent, x, y, population FROM MapItems WHERE x = ? AND y = ? "
    "ORDER BY rowid LIMIT 1";

void MapLookupPlainIndex(benchmark::State& state) {
    Store store("map-indexed.db3", Indexes::Kept);
    fillMap(store);
    sqlite3_stmt* lookup = store.prepare(kLookup);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int x = -kRadius; x <= kRadius; ++x) {
            for (int y = -kRadius; y <= kRadius; ++y) found += villageAt(lookup, x, y).ident != 0;
        }
        benchmark::DoNotOptimize(found);
    }
    sqlite3_finalize(lookup);
    state.counters["squares"] = (2 * kRadius + 1) * (2 * kRadius + 1);
    state.counters["villages"] = found;
}
BENCHMARK(MapLookupPlainIndex)->Unit(benchmark::kMillisecond);

void MapLookupNaiveScan(benchmark::State& state) {
    Store store("map-unindexed.db3", Indexes::Dropped);
    fillMap(store);
    sqlite3_stmt* lookup = store.prepare(kLookup);
    int column = -kRadius;
    for (auto _ : state) {
        int found = 0;
        for (int y = -kRadius; y <= kRadius; ++y) found += villageAt(lookup, column, y).ident != 0;
        benchmark::DoNotOptimize(found);
        column = column == kRadius ? -kRadius : column + 1;
    }
    sqlite3_finalize(lookup);
    state.counters["squares"] = 2 * kRadius + 1;
}
BENCHMARK(MapLookupNaiveScan)->Unit(benchmark::kMillisecond);

// --- The rankings -----------------------------------------------------------

// The players of bench_RankingsBench, with its values.
void fillPlayers(Store& store, int players) {
    store.exec("BEGIN");
    sqlite3_stmt* insert = store.prepare(
        "INSERT INTO Player (ident, alliance, population, attacking, defending, robbing, shield, request, name) "
        "VALUES (?, ?, ?, ?, ?, ?, '', 0, ?)");
    for (int id = 1; id <= players; ++id) {
        std::string name = "Player " + std::to_string(id);
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_int(insert, 2, id % 40);
        sqlite3_bind_int(insert, 3, id * 7 % 2003);
        sqlite3_bind_int(insert, 4, id * 13 % 997);
        sqlite3_bind_int(insert, 5, id * 17 % 991);
        sqlite3_bind_int(insert, 6, id * 19 % 983);
        sqlite3_bind_text(insert, 7, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    store.exec("COMMIT");
}

struct Ranked {
    int ident = 0, alliance = 0, population = 0, attacking = 0, defending = 0, robbing = 0, request = 0;
    std::string name, shield;
};

std::string text(sqlite3_stmt* statement, int column) {
    const unsigned char* value = sqlite3_column_text(statement, column);
    return value ? reinterpret_cast<const char*>(value) : "";
}

void RankingsQueryPlain(benchmark::State& state) {
    int players = static_cast<int>(state.range(0));
    Store store("players-" + std::to_string(players) + ".db3", Indexes::Kept);
    fillPlayers(store, players);
    sqlite3_stmt* query = store.prepare(
        "SELECT ident, alliance, name, population, attacking, defending, robbing, shield, request FROM Player "
        "ORDER BY population DESC, rowid");
    for (auto _ : state) {
        std::vector<Ranked> rows;
        while (sqlite3_step(query) == SQLITE_ROW) {
            Ranked row;
            row.ident = sqlite3_column_int(query, 0);
            row.alliance = sqlite3_column_int(query, 1);
            row.name = text(query, 2);
            row.population = sqlite3_column_int(query, 3);
            row.attacking = sqlite3_column_int(query, 4);
            row.defending = sqlite3_column_int(query, 5);
            row.robbing = sqlite3_column_int(query, 6);
            row.shield = text(query, 7);
            row.request = sqlite3_column_int(query, 8);
            rows.push_back(std::move(row));
        }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != static_cast<size_t>(players)) {
            state.SkipWithError("the query lost rows");
            break;
        }
    }
    sqlite3_finalize(query);
}
BENCHMARK(RankingsQueryPlain)->ArgName("players")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    folder() = fs::temp_directory_path() / ("ardenmark-store-floor-" + std::to_string(getpid()));
    fs::remove_all(folder());
    fs::create_directories(folder());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder());
    return 0;
}
