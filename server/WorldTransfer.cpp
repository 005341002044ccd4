/*
 * Copies a whole world between two stores by walking one fixed list of tables and columns.
 * WorldTransfer::copy opens both ends, brings both to the current tables, and refuses a target
 * that already holds a world. It then empties the target's tables and fills them through
 * copyTable, which builds its SQL from the list. The source is read between beginRead and commit,
 * while the target's deletes, inserts and id restart share one transaction. A column missing from
 * the list is not carried over, so the list has to follow the schema.
 */
#include "server/WorldTransfer.h"

#include <ctime>
#include <memory>
#include <vector>

#include "server/Database.h"
#include "server/WorldSchema.h"

namespace server {

namespace {

// Each table with its columns and their kinds: I (64-bit integer), R (real,
// carried as a double) or T (text). meta comes last: inserting villages
// moves the generations the triggers keep there, which must arrive as the
// source had them.
struct Table {
    const char* name;
    // The order counts: a column's index here is its place in both the SELECT and the INSERT.
    // Names go into the SQL text as they stand, so they must be fixed identifiers, never input.
    std::vector<std::pair<const char*, char>> columns;
};

const std::vector<Table>& tables() {
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid.
    static const std::vector<Table> kTables = {
        {"players",
         {{"id", 'I'},
          {"name", 'T'},
          {"code", 'T'},
          {"alliance_id", 'I'},
          {"joined_at", 'I'},
          {"golds", 'I'},
          {"plus_end", 'I'},
          {"shield_end", 'I'},
          {"training_end", 'I'},
          {"wood_end", 'I'},
          {"stone_end", 'I'},
          {"iron_end", 'I'},
          {"crop_end", 'I'},
          {"attacking", 'I'},
          {"defending", 'I'},
          {"robbing", 'I'},
          {"created_at", 'I'},
          {"token_hash", 'T'},
          {"name_key", 'T'}}},
        {"villages",
         {{"id", 'I'},
          {"player_id", 'I'},
          {"parent_id", 'I'},
          {"name", 'T'},
          {"x", 'I'},
          {"y", 'I'},
          {"wood", 'R'},
          {"stone", 'R'},
          {"iron", 'R'},
          {"crop", 'R'},
          {"updated_at", 'I'},
          {"population", 'I'}}},
        {"buildings",
         {{"id", 'I'}, {"village_id", 'I'}, {"type", 'I'}, {"side", 'I'}, {"position", 'I'}, {"level", 'I'}}},
        {"queue",
         {{"id", 'I'},
          {"village_id", 'I'},
          {"kind", 'I'},
          {"item", 'I'},
          {"count", 'I'},
          {"position", 'I'},
          {"building_id", 'I'},
          {"source", 'I'},
          {"start", 'I'},
          {"end", 'I'}}},
        {"researches", {{"village_id", 'I'}, {"unit_id", 'I'}, {"level", 'I'}, {"ready", 'I'}, {"end", 'I'}}},
        {"armies",
         {{"id", 'I'},
          {"player_id", 'I'},
          {"home_id", 'I'},
          {"village_id", 'I'},
          {"unit_id", 'I'},
          {"level", 'I'},
          {"count", 'I'}}},
        {"movements",
         {{"id", 'I'},
          {"type", 'I'},
          {"from_id", 'I'},
          {"target_id", 'I'},
          {"home_id", 'I'},
          {"player_id", 'I'},
          {"units", 'T'},
          {"wood", 'I'},
          {"stone", 'I'},
          {"iron", 'I'},
          {"crop", 'I'},
          {"start", 'I'},
          {"end", 'I'}}},
        {"reports",
         {{"id", 'I'},
          {"player_id", 'I'},
          {"title", 'T'},
          {"body", 'T'},
          {"is_read", 'I'},
          {"created_at", 'I'}}},
        {"messages",
         {{"id", 'I'},
          {"sender", 'I'},
          {"receiver", 'I'},
          {"title", 'T'},
          {"text", 'T'},
          {"is_read", 'I'},
          {"created_at", 'I'},
          {"sender_deleted", 'I'},
          {"receiver_deleted", 'I'}}},
        {"alliances",
         {{"id", 'I'}, {"name", 'T'}, {"description", 'T'}, {"founder_id", 'I'}, {"created_at", 'I'}}},
        {"requests",
         {{"id", 'I'}, {"player_id", 'I'}, {"alliance_id", 'I'}, {"invite", 'I'}, {"created_at", 'I'}}},
        {"posts",
         {{"id", 'I'},
          {"parent_id", 'I'},
          {"alliance_id", 'I'},
          {"player_id", 'I'},
          {"title", 'T'},
          {"text", 'T'},
          {"created_at", 'I'},
          {"last_reply", 'I'}}},
        {"period_points",
         {{"period", 'I'}, {"player_id", 'I'}, {"kind", 'I'}, {"points", 'I'}, {"claimed", 'I'}}},
        {"meta", {{"key", 'T'}, {"value", 'I'}}},
    };
    return kTables;
}

// Copies one table's rows; -1 when SQL failed.
long copyTable(Database& from, Database& to, const Table& table) {
    std::string names;
    std::string marks;
    // For meta this gives names "key, value" and marks "?, ?", hence "SELECT key, value FROM meta"
    // and "INSERT INTO meta (key, value) VALUES (?, ?)".
    for (const auto& [column, kind] : table.columns) {
        names += (names.empty() ? "" : ", ") + std::string(column);
        marks += marks.empty() ? "?" : ", ?";
    }
    // Built once per table and alive while used: the statement caches
    // compare a text they are handed again.
    const std::string select = "SELECT " + names + " FROM " + table.name;
    const std::string insert =
        "INSERT INTO " + std::string(table.name) + " (" + names + ") VALUES (" + marks + ")";
    long rows = 0;
    Query source = from.query(select.c_str());
    while (source.step()) {
        Query target = to.query(insert.c_str());
        for (size_t index = 0; index < table.columns.size(); ++index) {
            // Result columns count from 0 and bound parameters from 1, so column 0 of the source
            // goes to parameter 1.
            int column = static_cast<int>(index);
            switch (table.columns[index].second) {
                case 'I':
                    target.bind(column + 1, source.int64(column));
                    break;
                case 'R':
                    target.bind(column + 1, source.real(column));
                    break;
                default:
                    target.bind(column + 1, source.text(column));
                    break;
            }
        }
        // Rows already inserted stay in the open transaction; the caller has to roll back.
        if (!target.run()) return -1;
        ++rows;
    }
    // The loop ends when step() gives false, which alone does not tell the last row from a read
    // that broke off, so the source is asked before the count is trusted.
    return from.failed() ? -1 : rows;
}

// Player 1 is left out of the count because creating the tables already adds it. A query that
// yields no row makes the answer false, so a target that cannot be checked is refused rather than
// overwritten.
bool isEmpty(Database& world) {
    Query players = world.query("SELECT COUNT(*) FROM players WHERE id <> 1");
    Query villages = world.query("SELECT COUNT(*) FROM villages");
    return players.step() && players.int64(0) == 0 && villages.step() && villages.int64(0) == 0;
}

}  // namespace

bool WorldTransfer::copy(const std::string& fromLocation, const std::string& toLocation, long& rows,
                         std::string& error) {
    // After a failure partway through, this still holds the rows of the tables finished before it,
    // so it means something only when copy returns true.
    rows = 0;
    // The source is opened first: when that fails, the target is never opened, let alone created.
    std::unique_ptr<Database> from = Database::open(fromLocation, error);
    if (!from) return false;
    std::unique_ptr<Database> to = Database::open(toLocation, error);
    if (!to) return false;
    // Both brought to today's tables: an older SQLite file gains its
    // columns, a new target gets its tables.
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (!WorldSchema::create(*from, now) || !WorldSchema::create(*to, now)) {
        error = "cannot read the tables of " + Database::shownLocation(fromLocation) + " or " +
                Database::shownLocation(toLocation);
        return false;
    }
    // Begun before the emptiness check, so that the check, the deletes and the inserts belong to
    // one transaction. From here on every failing exit must roll back.
    if (!to->beginAdvance()) return error = "cannot write " + Database::shownLocation(toLocation), false;
    if (!isEmpty(*to)) {
        to->rollback();
        error = Database::shownLocation(toLocation) + " already holds a world: copy into a new one";
        return false;
    }
    if (!from->beginRead()) {
        to->rollback();
        return error = "cannot read " + Database::shownLocation(fromLocation), false;
    }
    bool ok = true;
    // The target's own player 1 and meta entries would otherwise stand beside the source's rows
    // with the same id or key.
    for (const Table& table : tables()) {
        std::string clear = std::string("DELETE FROM ") + table.name;
        ok = to->exec(clear.c_str());
        if (!ok) break;
    }
    for (const Table& table : tables()) {
        if (!ok) break;
        long copied = copyTable(*from, *to, table);
        ok = copied >= 0;
        // An empty table gives 0 and counts as success; only -1 fails. With 3 players and 5
        // villages copied and buildings failing, rows stays 8 and the next pass leaves the loop.
        rows += ok ? copied : 0;
    }
    // Ends the source's read whether or not the copy succeeded.
    from->commit();
    // Runs before the commit, so the rows and the id restart are committed together.
    ok = ok && WorldSchema::restartIds(*to);
    // A failed copy never reaches commit, and a commit that fails is rolled back as well.
    if (!ok || !to->commit()) {
        to->rollback();
        error = "copying the world failed; " + Database::shownLocation(toLocation) + " is as it was";
        return false;
    }
    return true;
}

}  // namespace server
