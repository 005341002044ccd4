// How long the import of a large state document takes, against two yardsticks
// over the same text and the same rows:
//   import  the client's whole completion path: trim, parse with validation,
//           and the import into the store in one transaction;
//   floor   RapidJSON's plain parse and one prepared INSERT per table, run for
//           every row inside one transaction, with nothing else;
//   naive   the same parse and one INSERT prepared, run and committed for
//           every row on its own.
// All three write the same tables and indexes of the store's schema into
// files of their own in one temporary folder, with the store's pragmas and
// open flags.
// Prints the medians and the ratios import/floor and naive/import.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "net/Http.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The generated answer: the world around the player and the player's state.
struct Sizes {
    // Changing mapVillages or armies also means changing the 10000 and 100 that main compares the
    // stored rows with. Together the defaults give 11,230 rows over the eleven tables of the
    // yardsticks, most of them in the map.
    int mapVillages = 10000, players = 500, alliances = 20;
    int villages = 10, buildings = 200, queue = 50, researches = 100, armies = 100;
    int movements = 50, messages = 100, reports = 100;
};

// Writes one key and its value into the object that is open in the writer, so it may only be
// called between StartObject and EndObject.
void member(Writer& w, const char* key, int value) {
    w.Key(key);
    w.Int(value);
}
void member(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    // The length is passed along, so the writer does not have to search for the end of the text.
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Writes `key` with an array of `count` objects. The braces are written here, so `element` adds
// only the members of object i; a count of 0 leaves an empty array and never calls it.
void array(Writer& w, const char* key, int count, const std::function<void(int)>& element) {
    w.Key(key);
    w.StartArray();
    for (int i = 0; i < count; ++i) {
        w.StartObject();
        element(i);
        w.EndObject();
    }
    w.EndArray();
}

// Builds the text from the index i alone, with no random numbers or clock, so equal sizes give the
// same bytes on every run. The modulo terms spread the rows over ids that exist elsewhere in the
// document: with 10 villages, building 37 belongs to village 1007.
std::string makeDocument(const Sizes& n) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    // These two lie on either side of the document's own time, 11:00, so whatever runs from
    // `earlier` to `later` is still under way.
    const std::string later = "2031-05-04 12:30:00", earlier = "2031-05-04 10:00:00";
    w.StartObject();
    member(w, "time", std::string("2031-05-04 11:00:00"));
    array(w, "villages", n.villages, [&](int i) {
        member(w, "id", 1000 + i), member(w, "x", i * 3), member(w, "y", -i), member(w, "parent_id", 0);
        // Wood and crop carry fractions so that rounding down has work to do: village 0 sends
        // 1234.9 and the yardsticks store 1234. Iron is written as an integer, which the Floored
        // kind accepts as well.
        w.Key("wood"), w.Double(1234.9 + i), w.Key("stone"), w.Double(800), w.Key("iron"), w.Int(512);
        w.Key("crop"), w.Double(90.5), member(w, "stores", 8000), member(w, "granaries", 8000);
        member(w, "name", "Village " + std::to_string(i));
    });
    array(w, "buildings", n.buildings, [&](int i) {
        member(w, "id", 5000 + i), member(w, "type", i % 2 ? 101 + i % 20 : 201 + i % 4);
        // The 20 buildings of a village get 20 different positions, because i advances by 10
        // within a village and 10 shares no factor with 21. Village 1000 gets positions 1, 11, 21,
        // 10 and so on.
        member(w, "side", i % 2), member(w, "level", i % 10), member(w, "position", 1 + i % 21);
        member(w, "village_id", 1000 + i % n.villages);
    });
    array(w, "queue", n.queue, [&](int i) {
        member(w, "village_id", 1000 + i % n.villages), member(w, "item", 201 + i % 4);
        member(w, "type", i % 3), member(w, "count", i), member(w, "position", 1 + i % 21);
        member(w, "start", earlier), member(w, "end", later);
    });
    array(w, "researches", n.researches, [&](int i) {
        member(w, "village_id", 1000 + i % n.villages), member(w, "unit_id", 301 + i % 11);
        member(w, "level", i % 5), member(w, "end", later), member(w, "ready", i % 2);
    });
    array(w, "armies", n.armies, [&](int i) {
        member(w, "unit_id", 301 + i % 11), member(w, "count", 10 + i), member(w, "level", i % 5);
        // An army stands in the village after the one it comes from, and the modulo wraps the last
        // round to the first: for i = 9 it comes from 1009 and stands in 1000.
        member(w, "from", 1000 + i % n.villages), member(w, "village_id", 1000 + (i + 1) % n.villages);
        member(w, "player_id", 1);
    });
    array(w, "movements", n.movements, [&](int i) {
        // The targets 20000 to 20049 are ids of the first villages in the map array below, so they
        // exist only while there are at least as many map villages as movements.
        member(w, "type", i % 5), member(w, "from", 1000 + i % n.villages), member(w, "target", 20000 + i);
        member(w, "source", 1000), member(w, "package", std::string("301:10:0-302:5:1"));
        member(w, "start", earlier), member(w, "end", later);
    });
    const std::string text(160, 'x');
    array(w, "messages", n.messages, [&](int i) {
        // Senders run from 2 to 51, so the receiver, player 1, never writes to itself.
        member(w, "id", 700 + i), member(w, "is_read", i % 2), member(w, "sender", 2 + i % 50);
        member(w, "receiver", 1), member(w, "title", "Subject " + std::to_string(i));
        member(w, "text", text), member(w, "created_at", earlier);
    });
    // JSON carried as a string: the writer escapes its quotes, so each parse has those escapes to
    // undo, and the body reaches the table as text rather than as nested values.
    const std::string body =
        R"({"attacker":{"units":[[301,10,2],[302,4,0]]},"defender":{"units":[[305,8,1]]}})";
    array(w, "reports", n.reports, [&](int i) {
        member(w, "id", 900 + i), member(w, "is_read", i % 2),
            member(w, "title", "Battle " + std::to_string(i));
        member(w, "body", body), member(w, "created_at", earlier);
    });
    // These two arrays have no rows, and tables() has no entry for them or for the player object
    // that follows, so the yardsticks pass over all three.
    array(w, "requests", 0, [](int) {});
    array(w, "winners", 0, [](int) {});
    w.Key("player"), w.StartObject(), member(w, "golds", 250), member(w, "plus", later);
    for (const char* key : {"shield", "training", "wood", "stone", "iron", "crop"}) member(w, key, earlier);
    w.EndObject();
    array(w, "map", n.mapVillages, [&](int i) {
        member(w, "id", 20000 + i), member(w, "player_id", 1 + i % n.players), member(w, "parent_id", 0);
        // The map is filled row by row, 100 villages wide, so 10,000 villages cover -50 to 49 on
        // both axes without sharing a place. Village 1234 lies at x = 34 - 50 = -16 and y = 12 -
        // 50 = -38.
        member(w, "name", "Hamlet " + std::to_string(i)), member(w, "x", i % 100 - 50);
        member(w, "y", i / 100 - 50), member(w, "population", 20 + i % 300);
    });
    array(w, "players", n.players, [&](int i) {
        // Ids 1 to 20 match the alliances written below; 0, given to every 21st player, matches
        // none.
        member(w, "id", 1 + i), member(w, "alliance_id", i % 21),
            member(w, "name", "Player " + std::to_string(i));
    });
    array(w, "alliances", n.alliances, [&](int i) {
        member(w, "id", 1 + i), member(w, "player_id", 1 + i),
            member(w, "name", "Alliance " + std::to_string(i));
        member(w, "description", std::string("We hold the river."));
    });
    w.EndObject();
    // Copied out by size, since the buffer is gone when the function returns.
    return std::string(buffer.GetString(), buffer.GetSize());
}

// One table of the yardsticks: the member it comes from, the INSERT (with the
// store's fixed values written in) and how each parameter is read.
enum class Kind { Int, Text, Floored };
// How one parameter of an INSERT is filled: the key to look up in the row's object and the
// conversion to apply to its value.
struct Column {
    const char* key;
    Kind kind;
};
// `columns` must follow the order of the question marks in `insert`, as bindRow numbers the
// parameters by position alone. Values written into the SQL take no number: in the Player
// statement the name is parameter 3, although it is the ninth column.
struct Table {
    const char* member;
    const char* name;
    const char* insert;
    std::vector<Column> columns;
};

// Built once, on the first call, and handed out by reference, so the timed loops do not rebuild or
// copy the list. `member` has to name an array that makeDocument writes.
const std::vector<Table>& tables() {
    static const std::vector<Table> all = {
        {"villages",
         "Villages",
         "INSERT INTO Villages (ident, posX, posY, parent, wood, stone, iron, crop, stores, granaries, name) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {{"id", Kind::Int},
          {"x", Kind::Int},
          {"y", Kind::Int},
          {"parent_id", Kind::Int},
          {"wood", Kind::Floored},
          {"stone", Kind::Floored},
          {"iron", Kind::Floored},
          {"crop", Kind::Floored},
          {"stores", Kind::Int},
          {"granaries", Kind::Int},
          {"name", Kind::Text}}},
        {"buildings",
         "Builds",
         "INSERT INTO Builds (ident, building, inner, level, position, village) VALUES (?, ?, ?, ?, ?, ?)",
         {{"id", Kind::Int},
          {"type", Kind::Int},
          {"side", Kind::Int},
          {"level", Kind::Int},
          {"position", Kind::Int},
          {"village_id", Kind::Int}}},
        {"queue",
         "Queue",
         "INSERT INTO Queue (village, item, type, count, position, start, end) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {{"village_id", Kind::Int},
          {"item", Kind::Int},
          {"type", Kind::Int},
          {"count", Kind::Int},
          {"position", Kind::Int},
          {"start", Kind::Text},
          {"end", Kind::Text}}},
        {"researches",
         "Research",
         "INSERT INTO Research (village, type, level, ready, done) VALUES (?, ?, ?, ?, ?)",
         {{"village_id", Kind::Int},
          {"unit_id", Kind::Int},
          {"level", Kind::Int},
          {"end", Kind::Text},
          {"ready", Kind::Int}}},
        {"armies",
         "Armies",
         "INSERT INTO Armies (unit, count, level, village, a_from, player) VALUES (?, ?, ?, ?, ?, ?)",
         {{"unit_id", Kind::Int},
          {"count", Kind::Int},
          {"level", Kind::Int},
          {"village_id", Kind::Int},
          {"from", Kind::Int},
          {"player_id", Kind::Int}}},
        {"movements",
         "Movements",
         "INSERT INTO Movements (type, m_from, target, source, package, start, end) VALUES (?, ?, ?, ?, ?, "
         "?, ?)",
         {{"type", Kind::Int},
          {"from", Kind::Int},
          {"target", Kind::Int},
          {"source", Kind::Int},
          {"package", Kind::Text},
          {"start", Kind::Text},
          {"end", Kind::Text}}},
        {"messages",
         "Message",
         "INSERT INTO Message (ident, viewed, sender, receiver, title, body, time) VALUES (?, ?, ?, ?, ?, ?, "
         "?)",
         {{"id", Kind::Int},
          {"is_read", Kind::Int},
          {"sender", Kind::Int},
          {"receiver", Kind::Int},
          {"title", Kind::Text},
          {"text", Kind::Text},
          {"created_at", Kind::Text}}},
        {"reports",
         "Report",
         "INSERT INTO Report (ident, viewed, title, body, time) VALUES (?, ?, ?, ?, ?)",
         {{"id", Kind::Int},
          {"is_read", Kind::Int},
          {"title", Kind::Text},
          {"body", Kind::Text},
          {"created_at", Kind::Text}}},
        {"map",
         "MapItems",
         "INSERT INTO MapItems (ident, parent, population, player, x, y, name) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {{"id", Kind::Int},
          {"parent_id", Kind::Int},
          {"population", Kind::Int},
          {"player_id", Kind::Int},
          {"x", Kind::Int},
          {"y", Kind::Int},
          {"name", Kind::Text}}},
        {"players",
         "Player",
         "INSERT INTO Player (ident, alliance, population, attacking, defending, robbing, shield, request, "
         "name) VALUES (?, ?, 3, 0, 0, 0, '', 0, ?)",
         {{"id", Kind::Int}, {"alliance_id", Kind::Int}, {"name", Kind::Text}}},
        {"alliances",
         "Alliance",
         "INSERT INTO Alliance (ident, founder, population, attacking, defending, robbing, invited, name, "
         "description) VALUES (?, ?, 0, 0, 0, 0, 0, ?, ?)",
         {{"id", Kind::Int}, {"player_id", Kind::Int}, {"name", Kind::Text}, {"description", Kind::Text}}},
    };
    return all;
}

// Fills every parameter for one row. A key that is missing or of another type becomes 0 or an
// empty text instead of being left out, because sqlite3_reset keeps old bindings and the previous
// row's value would otherwise be inserted again.
void bindRow(sqlite3_stmt* insert, const Table& table, const rapidjson::Value& row) {
    for (size_t i = 0; i < table.columns.size(); ++i) {
        // SQLite numbers parameters from 1.
        int parameter = static_cast<int>(i) + 1;
        auto found = row.FindMember(table.columns[i].key);
        const rapidjson::Value* value = found == row.MemberEnd() ? nullptr : &found->value;
        switch (table.columns[i].kind) {
            case Kind::Int:
                sqlite3_bind_int(insert, parameter, value && value->IsInt() ? value->GetInt() : 0);
                break;
            case Kind::Floored:
                // Rounds down rather than towards zero: 90.5 becomes 90, and -0.5 would become -1.
                sqlite3_bind_int64(
                    insert, parameter,
                    value && value->IsNumber() ? static_cast<int64_t>(std::floor(value->GetDouble())) : 0);
                break;
            case Kind::Text:
                if (value && value->IsString()) {
                    // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so the
                    // parsed document must outlive the statement's use of it. Both callers finish
                    // with their statements while the document is still alive.
                    sqlite3_bind_text(insert, parameter, value->GetString(),
                                      static_cast<int>(value->GetStringLength()), SQLITE_STATIC);
                } else {
                    sqlite3_bind_text(insert, parameter, "", 0, SQLITE_STATIC);
                }
                break;
        }
    }
}

// A connection of its own with the store's schema and pragmas.
class Yardstick {
  public:
    explicit Yardstick(const std::string& path) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) std::abort();
        // The exclusive lock is asked for before WAL is switched on; in that order SQLite can do
        // without the shared-memory file that WAL otherwise needs.
        for (const char* sql :
             {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"})
            exec(sql);
        // Tables come before the indexes that refer to them. The indexes exist before any row
        // does, so each INSERT pays for their upkeep.
        for (const char* sql : schema::kTables) exec(sql);
        for (const char* sql : schema::kIndexes) exec(sql);
    }
    // Needs every statement finalized first, as sqlite3_close refuses to close a connection that
    // still has one; floor and naive leave none behind.
    ~Yardstick() { sqlite3_close(db_); }

    // Every row in one transaction, one statement prepared per table.
    void floor(const rapidjson::Document& document) {
        exec("BEGIN");
        for (const Table& table : tables()) {
            // Empties the table first, so that each iteration writes the same number of rows
            // instead of adding to those of the last. The deletion counts towards the measured
            // time.
            exec((std::string("DELETE FROM ") + table.name).c_str());
            sqlite3_stmt* insert = prepare(table.insert);
            for (const rapidjson::Value& row : rows(document, table)) {
                bindRow(insert, table, row);
                sqlite3_step(insert);
                // Makes the statement ready to run again for the next row without compiling its
                // SQL a second time.
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
        }
        exec("COMMIT");
    }

    // Every row prepared, run and committed on its own.
    void naive(const rapidjson::Document& document) {
        // With no BEGIN, SQLite wraps each statement in a transaction of its own: a full run makes
        // 11,230 separate INSERT transactions where floor commits once.
        for (const Table& table : tables()) {
            exec((std::string("DELETE FROM ") + table.name).c_str());
            for (const rapidjson::Value& row : rows(document, table)) {
                sqlite3_stmt* insert = prepare(table.insert);
                bindRow(insert, table, row);
                sqlite3_step(insert);
                sqlite3_finalize(insert);
            }
        }
    }

  private:
    // Returns a view into the document, not a copy, so the document has to stay alive while the
    // rows are walked. The member must be present and be an array, which RapidJSON only asserts.
    static rapidjson::Value::ConstArray rows(const rapidjson::Document& document, const Table& table) {
        return document[table.member].GetArray();
    }
    // Stops the whole program on an error, since figures taken after a failed set-up or
    // transaction would mean nothing.
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
        return statement;
    }

    sqlite3* db_ = nullptr;
};

// Owns everything the three benchmarks share: the temporary folder, the generated text and the two
// yardstick stores. The settings and the data folder are pointed there too, so the constructor
// must finish before the first import.
struct Fixture {
    Fixture() {
        // mkdtemp replaces the X's in place, so this has to be a writable array, and `folder` is
        // taken from it only afterwards.
        char pattern[] = "/tmp/ardenmark-import-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        engine::setLogLevel(engine::LogLevel::Error);
        engine::FileUtils::instance().setDataDir(folder);
        engine::FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
        engine::Settings::instance().open(folder + "/settings");
        engine::Settings::instance().setInteger("player_id", 1);
        // The same player as in the document, where player 1 owns the armies and receives the
        // messages.
        GameManager::getInstance()->setPlayerId(1);
        document = makeDocument(Sizes());
        floorStore = std::make_unique<Yardstick>(folder + "/floor.db3");
        naiveStore = std::make_unique<Yardstick>(folder + "/naive.db3");
    }
    ~Fixture() {
        // Reset by hand because members are destroyed only after this body has run, which would
        // leave both databases open while their folder is removed.
        floorStore.reset();
        naiveStore.reset();
        Database::getInstance()->close();
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    std::string document;
    std::unique_ptr<Yardstick> floorStore;
    std::unique_ptr<Yardstick> naiveStore;
};

// Benchmark functions receive only their State, so they reach the shared data through this
// pointer. It points at a local of main, set before any benchmark runs.
Fixture* fixture = nullptr;

// main has already made this call once, so opening the store for the first time is not part of the
// figure.
void Import(benchmark::State& state) {
    for (auto _ : state) Http::getInstance()->onHttpRequestCompleted(fixture->document);
}

void Floor(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document document;
        // Parsing is inside the timed loop because the import parses its text on every call too.
        // The document is a fresh one each time, so its allocations and their release are counted
        // as well.
        document.Parse(fixture->document.c_str(), fixture->document.size());
        fixture->floorStore->floor(document);
    }
}

// Differs from Floor only in the method called, so the gap between the two comes from preparing
// and committing row by row.
void Naive(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(fixture->document.c_str(), fixture->document.size());
        fixture->naiveStore->naive(document);
    }
}

// The console's figures, plus the medians kept for the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    // With several repetitions the library also hands over aggregates such as the mean and the
    // deviation; only the median is kept. The key is the bare function name, "Import", without the
    // suffixes for repetitions and minimum time that the full name carries, so main can look it up
    // directly.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    // Declared first and so destroyed last: the statements below are gone before its destructor
    // closes the store, on the early return as well.
    Fixture setUp;
    fixture = &setUp;
    std::printf("document: %zu bytes\n", setUp.document.size());
    // The figures mean nothing unless the import really wrote the rows.
    Http::getInstance()->onHttpRequestCompleted(setUp.document);
    Statement mapRows = Database::getInstance()->query("SELECT COUNT(*) FROM MapItems");
    Statement armyRows = Database::getInstance()->query("SELECT COUNT(*) FROM Armies");
    // Both counts come from the defaults in Sizes. The map is the largest array and the armies a
    // small one of the player's own state, so the check touches both halves of the document.
    if (!mapRows.step() || mapRows.columnInt(0) != 10000 || !armyRows.step() ||
        armyRows.columnInt(0) != 100) {
        std::fprintf(stderr, "the import did not store the document\n");
        return 1;
    }
    for (auto* bench :
         {benchmark::RegisterBenchmark("Import", Import), benchmark::RegisterBenchmark("Floor", Floor),
          benchmark::RegisterBenchmark("Naive", Naive)}) {
        // Nine is odd, so the median is the time of one actual repetition, the fifth in order, and
        // a few slow outliers do not move it.
        bench->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.3);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark left out by a filter on the command line has no entry, and the lookup then
    // yields 0.
    double a = reporter.medians["Import"], b = reporter.medians["Floor"], c = reporter.medians["Naive"];
    // Skips the ratios unless all three ran, which also avoids dividing by zero. Medians of 30, 20
    // and 300 ms would print 1.50 and 10.00. The goal is only printed: missing it does not change
    // the exit code.
    if (a > 0 && b > 0 && c > 0) {
        std::printf("median ms: import %.2f, floor %.2f, naive %.2f\n", a, b, c);
        std::printf("import/floor %.2f (goal <= 1.5), naive/import %.2f\n", a / b, c / a);
    }
    return 0;
}
