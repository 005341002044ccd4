/*
 * Makes a store ready to hold a world and keeps the few numbers about the world itself in the meta
 * table. create does it all in one transaction: the tables in SQLite's or PostgreSQL's dialect,
 * the starting rows of meta, the world's own player, and then either the account upgrade of a
 * SQLite file or the keys and id sequences of a new PostgreSQL store. It runs at every start, so
 * each step leaves alone what is already there. Triggers in the tables count changes in meta, and
 * the small functions at the end read those numbers or set them.
 */
#include "server/WorldSchema.h"

#include <string>
#include <utility>
#include <vector>

#include "server/Credentials.h"
#include "server/Database.h"
#include "server/PlayerNames.h"

namespace server {

namespace {

// Run at every start of a SQLite world. An existing table or trigger of the same name stays as it
// is, so a new column needs an ALTER in upgradeAccounts, and a changed trigger needs a new name
// and a DROP of the old one, as with villages_added. An UPDATE OF trigger fires when a column is
// merely named in the SET, hence the WHEN clauses: writing an equal population counts nothing. For
// free_ring at 12, a village removed from (-5, 9) gives min(12, max(5, 9)) = 9, while one removed
// from (20, 3) leaves it at 12.
const char* const kTables = R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, code TEXT NOT NULL DEFAULT '',
  alliance_id INTEGER NOT NULL DEFAULT 0, joined_at INTEGER NOT NULL DEFAULT 0,
  golds INTEGER NOT NULL DEFAULT 0,
  plus_end INTEGER NOT NULL DEFAULT 0, shield_end INTEGER NOT NULL DEFAULT 0,
  training_end INTEGER NOT NULL DEFAULT 0, wood_end INTEGER NOT NULL DEFAULT 0,
  stone_end INTEGER NOT NULL DEFAULT 0, iron_end INTEGER NOT NULL DEFAULT 0,
  crop_end INTEGER NOT NULL DEFAULT 0,
  attacking INTEGER NOT NULL DEFAULT 0, defending INTEGER NOT NULL DEFAULT 0,
  robbing INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL DEFAULT 0,
  token_hash TEXT NOT NULL DEFAULT '', name_key TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS players_alliance ON players(alliance_id);
CREATE TABLE IF NOT EXISTS villages (
  id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, parent_id INTEGER NOT NULL DEFAULT 0,
  name TEXT NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL,
  wood REAL NOT NULL DEFAULT 0, stone REAL NOT NULL DEFAULT 0, iron REAL NOT NULL DEFAULT 0,
  crop REAL NOT NULL DEFAULT 0, updated_at INTEGER NOT NULL DEFAULT 0,
  population INTEGER NOT NULL DEFAULT 0, UNIQUE(x, y));
CREATE INDEX IF NOT EXISTS villages_player ON villages(player_id);
CREATE TABLE IF NOT EXISTS buildings (
  id INTEGER PRIMARY KEY, village_id INTEGER NOT NULL, type INTEGER NOT NULL,
  side INTEGER NOT NULL, position INTEGER NOT NULL, level INTEGER NOT NULL,
  UNIQUE(village_id, side, position));
CREATE TABLE IF NOT EXISTS queue (
  id INTEGER PRIMARY KEY, village_id INTEGER NOT NULL, kind INTEGER NOT NULL,
  item INTEGER NOT NULL, count INTEGER NOT NULL DEFAULT 0, position INTEGER NOT NULL DEFAULT 0,
  building_id INTEGER NOT NULL DEFAULT 0, source INTEGER NOT NULL DEFAULT 0,
  start INTEGER NOT NULL, end INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS queue_end ON queue(end);
CREATE INDEX IF NOT EXISTS queue_village ON queue(village_id);
CREATE INDEX IF NOT EXISTS queue_building ON queue(building_id);
CREATE TABLE IF NOT EXISTS researches (
  village_id INTEGER NOT NULL, unit_id INTEGER NOT NULL, level INTEGER NOT NULL,
  ready INTEGER NOT NULL, end INTEGER NOT NULL, PRIMARY KEY(village_id, unit_id));
CREATE INDEX IF NOT EXISTS researches_due ON researches(ready, end);
CREATE TABLE IF NOT EXISTS armies (
  id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, home_id INTEGER NOT NULL,
  village_id INTEGER NOT NULL, unit_id INTEGER NOT NULL, level INTEGER NOT NULL,
  count INTEGER NOT NULL, UNIQUE(home_id, village_id, unit_id, level));
CREATE INDEX IF NOT EXISTS armies_village ON armies(village_id);
CREATE INDEX IF NOT EXISTS armies_player ON armies(player_id);
CREATE TABLE IF NOT EXISTS movements (
  id INTEGER PRIMARY KEY, type INTEGER NOT NULL, from_id INTEGER NOT NULL,
  target_id INTEGER NOT NULL, home_id INTEGER NOT NULL, player_id INTEGER NOT NULL,
  units TEXT NOT NULL DEFAULT '', wood INTEGER NOT NULL DEFAULT 0, stone INTEGER NOT NULL DEFAULT 0,
  iron INTEGER NOT NULL DEFAULT 0, crop INTEGER NOT NULL DEFAULT 0,
  start INTEGER NOT NULL, end INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS movements_end ON movements(end);
CREATE INDEX IF NOT EXISTS movements_from ON movements(from_id);
CREATE INDEX IF NOT EXISTS movements_target ON movements(target_id);
CREATE TABLE IF NOT EXISTS reports (
  id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,
  is_read INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS reports_player ON reports(player_id);
CREATE TABLE IF NOT EXISTS messages (
  id INTEGER PRIMARY KEY, sender INTEGER NOT NULL, receiver INTEGER NOT NULL,
  title TEXT NOT NULL, text TEXT NOT NULL, is_read INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL, sender_deleted INTEGER NOT NULL DEFAULT 0,
  receiver_deleted INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS messages_sender ON messages(sender);
CREATE INDEX IF NOT EXISTS messages_receiver ON messages(receiver);
CREATE TABLE IF NOT EXISTS alliances (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, description TEXT NOT NULL,
  founder_id INTEGER NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS requests (
  id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, alliance_id INTEGER NOT NULL,
  invite INTEGER NOT NULL, created_at INTEGER NOT NULL, UNIQUE(player_id, alliance_id, invite));
CREATE TABLE IF NOT EXISTS posts (
  id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL, alliance_id INTEGER NOT NULL,
  player_id INTEGER NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL,
  created_at INTEGER NOT NULL, last_reply INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS posts_parent ON posts(parent_id, alliance_id);
CREATE TRIGGER IF NOT EXISTS players_added AFTER INSERT ON players
  BEGIN UPDATE meta SET value = value + 1 WHERE key = 'community'; END;
CREATE TRIGGER IF NOT EXISTS players_changed
  AFTER UPDATE OF name, alliance_id, attacking, defending, robbing, shield_end ON players
  BEGIN UPDATE meta SET value = value + 1 WHERE key = 'community'; END;
CREATE TRIGGER IF NOT EXISTS alliances_added AFTER INSERT ON alliances
  BEGIN UPDATE meta SET value = value + 1 WHERE key = 'community'; END;
CREATE TRIGGER IF NOT EXISTS alliances_changed AFTER UPDATE ON alliances
  BEGIN UPDATE meta SET value = value + 1 WHERE key = 'community'; END;
CREATE TRIGGER IF NOT EXISTS alliances_removed AFTER DELETE ON alliances
  BEGIN UPDATE meta SET value = value + 1 WHERE key = 'community'; END;
-- The map is cached apart from the players' figures, which no village's
-- name or square is part of; a village that leaves its square lowers the
-- ring below which registration knows every square taken.
DROP TRIGGER IF EXISTS villages_added;
DROP TRIGGER IF EXISTS villages_changed;
CREATE TRIGGER IF NOT EXISTS villages_founded AFTER INSERT ON villages
  BEGIN UPDATE meta SET value = value + 1 WHERE key IN ('community', 'map'); END;
CREATE TRIGGER IF NOT EXISTS villages_grown AFTER UPDATE OF population, player_id ON villages
  WHEN new.population IS NOT old.population OR new.player_id IS NOT old.player_id
  BEGIN UPDATE meta SET value = value + 1 WHERE key IN ('community', 'map'); END;
CREATE TRIGGER IF NOT EXISTS villages_renamed AFTER UPDATE OF name, parent_id, x, y ON villages
  WHEN new.name IS NOT old.name OR new.parent_id IS NOT old.parent_id OR new.x IS NOT old.x
    OR new.y IS NOT old.y
  BEGIN UPDATE meta SET value = value + 1 WHERE key = 'map'; END;
CREATE TRIGGER IF NOT EXISTS villages_moved AFTER UPDATE OF x, y ON villages
  BEGIN UPDATE meta SET value = min(value, max(abs(old.x), abs(old.y))) WHERE key = 'free_ring'; END;
CREATE TRIGGER IF NOT EXISTS villages_removed AFTER DELETE ON villages
  BEGIN UPDATE meta SET value = value + 1 WHERE key IN ('community', 'map');
  UPDATE meta SET value = min(value, max(abs(old.x), abs(old.y))) WHERE key = 'free_ring'; END;
CREATE TABLE IF NOT EXISTS period_points (
  period INTEGER NOT NULL, player_id INTEGER NOT NULL, kind INTEGER NOT NULL,
  points INTEGER NOT NULL, claimed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(period, kind, player_id));
)sql";

// The same tables on PostgreSQL: 64-bit integers, double precision stock,
// ids from identity columns, and the triggers as functions.
const char* const kPostgresTables = R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS players (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, name TEXT NOT NULL UNIQUE,
  code TEXT NOT NULL DEFAULT '',
  alliance_id BIGINT NOT NULL DEFAULT 0, joined_at BIGINT NOT NULL DEFAULT 0,
  golds BIGINT NOT NULL DEFAULT 0,
  plus_end BIGINT NOT NULL DEFAULT 0, shield_end BIGINT NOT NULL DEFAULT 0,
  training_end BIGINT NOT NULL DEFAULT 0, wood_end BIGINT NOT NULL DEFAULT 0,
  stone_end BIGINT NOT NULL DEFAULT 0, iron_end BIGINT NOT NULL DEFAULT 0,
  crop_end BIGINT NOT NULL DEFAULT 0,
  attacking BIGINT NOT NULL DEFAULT 0, defending BIGINT NOT NULL DEFAULT 0,
  robbing BIGINT NOT NULL DEFAULT 0, created_at BIGINT NOT NULL DEFAULT 0,
  token_hash TEXT NOT NULL DEFAULT '', name_key TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS players_alliance ON players(alliance_id);
CREATE INDEX IF NOT EXISTS players_token ON players(token_hash);
CREATE INDEX IF NOT EXISTS players_by_name_key ON players(name_key);
CREATE TABLE IF NOT EXISTS villages (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, player_id BIGINT NOT NULL,
  parent_id BIGINT NOT NULL DEFAULT 0,
  name TEXT NOT NULL, x BIGINT NOT NULL, y BIGINT NOT NULL,
  wood DOUBLE PRECISION NOT NULL DEFAULT 0, stone DOUBLE PRECISION NOT NULL DEFAULT 0,
  iron DOUBLE PRECISION NOT NULL DEFAULT 0, crop DOUBLE PRECISION NOT NULL DEFAULT 0,
  updated_at BIGINT NOT NULL DEFAULT 0, population BIGINT NOT NULL DEFAULT 0, UNIQUE(x, y));
CREATE INDEX IF NOT EXISTS villages_player ON villages(player_id);
CREATE TABLE IF NOT EXISTS buildings (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, village_id BIGINT NOT NULL,
  type BIGINT NOT NULL, side BIGINT NOT NULL, position BIGINT NOT NULL, level BIGINT NOT NULL,
  UNIQUE(village_id, side, position));
CREATE TABLE IF NOT EXISTS queue (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, village_id BIGINT NOT NULL,
  kind BIGINT NOT NULL, item BIGINT NOT NULL, count BIGINT NOT NULL DEFAULT 0,
  position BIGINT NOT NULL DEFAULT 0, building_id BIGINT NOT NULL DEFAULT 0,
  source BIGINT NOT NULL DEFAULT 0, start BIGINT NOT NULL, "end" BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS queue_end ON queue("end");
CREATE INDEX IF NOT EXISTS queue_village ON queue(village_id);
CREATE INDEX IF NOT EXISTS queue_building ON queue(building_id);
CREATE TABLE IF NOT EXISTS researches (
  village_id BIGINT NOT NULL, unit_id BIGINT NOT NULL, level BIGINT NOT NULL,
  ready BIGINT NOT NULL, "end" BIGINT NOT NULL, PRIMARY KEY(village_id, unit_id));
CREATE INDEX IF NOT EXISTS researches_due ON researches(ready, "end");
CREATE TABLE IF NOT EXISTS armies (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, player_id BIGINT NOT NULL,
  home_id BIGINT NOT NULL, village_id BIGINT NOT NULL, unit_id BIGINT NOT NULL,
  level BIGINT NOT NULL, count BIGINT NOT NULL, UNIQUE(home_id, village_id, unit_id, level));
CREATE INDEX IF NOT EXISTS armies_village ON armies(village_id);
CREATE INDEX IF NOT EXISTS armies_player ON armies(player_id);
CREATE TABLE IF NOT EXISTS movements (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, type BIGINT NOT NULL,
  from_id BIGINT NOT NULL, target_id BIGINT NOT NULL, home_id BIGINT NOT NULL,
  player_id BIGINT NOT NULL, units TEXT NOT NULL DEFAULT '', wood BIGINT NOT NULL DEFAULT 0,
  stone BIGINT NOT NULL DEFAULT 0, iron BIGINT NOT NULL DEFAULT 0, crop BIGINT NOT NULL DEFAULT 0,
  start BIGINT NOT NULL, "end" BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS movements_end ON movements("end");
CREATE INDEX IF NOT EXISTS movements_from ON movements(from_id);
CREATE INDEX IF NOT EXISTS movements_target ON movements(target_id);
CREATE TABLE IF NOT EXISTS reports (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, player_id BIGINT NOT NULL,
  title TEXT NOT NULL, body TEXT NOT NULL, is_read BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS reports_player ON reports(player_id);
CREATE TABLE IF NOT EXISTS messages (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, sender BIGINT NOT NULL,
  receiver BIGINT NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL,
  is_read BIGINT NOT NULL DEFAULT 0, created_at BIGINT NOT NULL,
  sender_deleted BIGINT NOT NULL DEFAULT 0, receiver_deleted BIGINT NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS messages_sender ON messages(sender);
CREATE INDEX IF NOT EXISTS messages_receiver ON messages(receiver);
CREATE TABLE IF NOT EXISTS alliances (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, name TEXT NOT NULL UNIQUE,
  description TEXT NOT NULL, founder_id BIGINT NOT NULL, created_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS requests (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, player_id BIGINT NOT NULL,
  alliance_id BIGINT NOT NULL, invite BIGINT NOT NULL, created_at BIGINT NOT NULL,
  UNIQUE(player_id, alliance_id, invite));
CREATE TABLE IF NOT EXISTS posts (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, parent_id BIGINT NOT NULL,
  alliance_id BIGINT NOT NULL, player_id BIGINT NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL,
  created_at BIGINT NOT NULL, last_reply BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS posts_parent ON posts(parent_id, alliance_id);
CREATE TABLE IF NOT EXISTS period_points (
  period BIGINT NOT NULL, player_id BIGINT NOT NULL, kind BIGINT NOT NULL,
  points BIGINT NOT NULL, claimed BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY(period, kind, player_id));
CREATE OR REPLACE FUNCTION ardenmark_community_changed() RETURNS trigger LANGUAGE plpgsql AS $$
  BEGIN UPDATE meta SET value = value + 1 WHERE key = 'community'; RETURN NULL; END $$;
CREATE OR REPLACE FUNCTION ardenmark_map_changed() RETURNS trigger LANGUAGE plpgsql AS $$
  BEGIN UPDATE meta SET value = value + 1 WHERE key = 'map'; RETURN NULL; END $$;
CREATE OR REPLACE FUNCTION ardenmark_both_changed() RETURNS trigger LANGUAGE plpgsql AS $$
  BEGIN UPDATE meta SET value = value + 1 WHERE key IN ('community', 'map'); RETURN NULL; END $$;
CREATE OR REPLACE FUNCTION ardenmark_square_freed() RETURNS trigger LANGUAGE plpgsql AS $$
  BEGIN
    IF TG_OP = 'DELETE' THEN
      UPDATE meta SET value = value + 1 WHERE key IN ('community', 'map');
    END IF;
    UPDATE meta SET value = LEAST(value, GREATEST(abs(old.x), abs(old.y))) WHERE key = 'free_ring';
    RETURN NULL;
  END $$;
DROP TRIGGER IF EXISTS players_added ON players;
CREATE TRIGGER players_added AFTER INSERT ON players
  FOR EACH ROW EXECUTE FUNCTION ardenmark_community_changed();
DROP TRIGGER IF EXISTS players_changed ON players;
CREATE TRIGGER players_changed
  AFTER UPDATE OF name, alliance_id, attacking, defending, robbing, shield_end ON players
  FOR EACH ROW EXECUTE FUNCTION ardenmark_community_changed();
DROP TRIGGER IF EXISTS alliances_added ON alliances;
CREATE TRIGGER alliances_added AFTER INSERT ON alliances
  FOR EACH ROW EXECUTE FUNCTION ardenmark_community_changed();
DROP TRIGGER IF EXISTS alliances_changed ON alliances;
CREATE TRIGGER alliances_changed AFTER UPDATE ON alliances
  FOR EACH ROW EXECUTE FUNCTION ardenmark_community_changed();
DROP TRIGGER IF EXISTS alliances_removed ON alliances;
CREATE TRIGGER alliances_removed AFTER DELETE ON alliances
  FOR EACH ROW EXECUTE FUNCTION ardenmark_community_changed();
DROP TRIGGER IF EXISTS villages_founded ON villages;
CREATE TRIGGER villages_founded AFTER INSERT ON villages
  FOR EACH ROW EXECUTE FUNCTION ardenmark_both_changed();
DROP TRIGGER IF EXISTS villages_grown ON villages;
CREATE TRIGGER villages_grown AFTER UPDATE OF population, player_id ON villages
  FOR EACH ROW WHEN (new.population IS DISTINCT FROM old.population
                     OR new.player_id IS DISTINCT FROM old.player_id)
  EXECUTE FUNCTION ardenmark_both_changed();
DROP TRIGGER IF EXISTS villages_renamed ON villages;
CREATE TRIGGER villages_renamed AFTER UPDATE OF name, parent_id, x, y ON villages
  FOR EACH ROW WHEN (new.name IS DISTINCT FROM old.name OR new.parent_id IS DISTINCT FROM old.parent_id
                     OR new.x IS DISTINCT FROM old.x OR new.y IS DISTINCT FROM old.y)
  EXECUTE FUNCTION ardenmark_map_changed();
DROP TRIGGER IF EXISTS villages_moved ON villages;
CREATE TRIGGER villages_moved AFTER UPDATE OF x, y ON villages
  FOR EACH ROW EXECUTE FUNCTION ardenmark_square_freed();
DROP TRIGGER IF EXISTS villages_removed ON villages;
CREATE TRIGGER villages_removed AFTER DELETE ON villages
  FOR EACH ROW EXECUTE FUNCTION ardenmark_square_freed();
INSERT INTO meta (key, value) VALUES ('community', 0), ('map', 0), ('free_ring', 0), ('codes_hashed', 1)
  ON CONFLICT DO NOTHING;
INSERT INTO meta (key, value) VALUES ('tables', 1) ON CONFLICT (key) DO UPDATE SET value = 1;
)sql";

// The tables above are all there: a process that starts beside others
// serving the world takes no table lock for them (replacing a trigger
// would wait for every reader and hold up the ones after it).
bool postgresTablesMade(Database& database) {
    // to_regclass gives NULL for a table that does not exist, where naming it in a FROM would be
    // an error, and an error spoils the whole PostgreSQL transaction that create has open. So the
    // table is looked for before it is read.
    Query meta = database.query("SELECT to_regclass('meta') IS NOT NULL");
    if (!meta.step() || meta.integer(0) == 0) return false;
    // The script writes this row as its last statement. Once it is there the script is not run
    // again, so a changed script reaches worlds already made only when the number it writes and
    // the one compared here both go up.
    Query made = database.query("SELECT value FROM meta WHERE key = 'tables'");
    return made.step() && made.integer(0) >= 1;
}

// The tables whose rows get ids of the store's choosing.
const char* const kTablesWithIds[] = {"players", "villages", "buildings", "queue",    "armies", "movements",
                                      "reports", "messages", "alliances", "requests", "posts"};

// Statements are cached by their text's address, so every text here is a
// literal; the names go in as bound values.
bool hasColumn(Database& database, const char* table, const char* column) {
    Query query = database.query("SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    query.bind(1, table).bind(2, column);
    return query.step();
}

// Sets a column of the players that `select` picks (id and source text) to
// what `derive` makes of the text, with `update` (the new text, the id).
bool rewritePlayers(Database& database, const char* select, const char* update,
                    std::string (*derive)(std::string_view)) {
    // The rows are gathered in full before the first update, because the updates write to the
    // table being read, and may change the very column that `select` filters by.
    std::vector<std::pair<int, std::string>> rows;
    {
        // The inner block ends the query before the updates start. Column 0 must be the id and
        // column 1 the source text.
        Query query = database.query(select);
        while (query.step()) rows.emplace_back(query.integer(0), query.text(1));
    }
    // No rows picked is a success: on later starts there is usually nothing left to rewrite.
    for (const auto& [player, text] : rows) {
        // The first failure ends the loop with some rows already changed; it is create's rollback
        // that undoes them.
        if (!database.query(update).bind(1, derive(text)).bind(2, player).run()) return false;
    }
    return true;
}

// Worlds made before accounts had tokens and compared names gain the
// columns; player codes kept as they were sent are replaced by their
// hashes, once.
bool upgradeAccounts(Database& database) {
    // For SQLite files only, and at every start. A new file has both columns from kTables already,
    // so there it adds the two indexes, the key of the world's own player and the codes_hashed
    // row. The indexes are made here and not in kTables, where they would fail on an older file
    // whose players table still lacks the columns.
    bool ok = true;
    // SQLite's ADD COLUMN has no IF NOT EXISTS and fails on a column that is there, so the column
    // is looked for first. A NOT NULL column can be added to a table only with a default, which
    // the existing rows then take.
    if (!hasColumn(database, "players", "token_hash"))
        ok = database.exec("ALTER TABLE players ADD COLUMN token_hash TEXT NOT NULL DEFAULT ''");
    // The index needs the column, so it comes after the ALTER; `ok` carries an earlier failure
    // past all the steps that follow.
    ok = ok && database.exec("CREATE INDEX IF NOT EXISTS players_token ON players(token_hash)");
    if (ok && !hasColumn(database, "players", "name_key"))
        ok = database.exec("ALTER TABLE players ADD COLUMN name_key TEXT NOT NULL DEFAULT ''");
    // Not unique: a world kept before names were compared this way may hold
    // two that now count as one; registration refuses a third.
    ok = ok && database.exec("CREATE INDEX IF NOT EXISTS players_name_key ON players(name_key)");
    // Rows that still have the column's default are the ones without a key: all players of an
    // older world just after the ALTER, and the world's own player, whom create inserts without
    // one.
    ok = ok && rewritePlayers(database, "SELECT id, name FROM players WHERE name_key = ''",
                              "UPDATE players SET name_key = ? WHERE id = ?", PlayerNames::key);
    if (!ok) return false;
    {
        // The row's presence alone counts, not its value. Without this mark each start would hash
        // the hashes of the start before, and no player's code would match any more. The block
        // closes the query before the players are rewritten.
        Query hashed = database.query("SELECT value FROM meta WHERE key = 'codes_hashed'");
        if (hashed.step()) return true;
    }
    // Players without a code are passed over, so having none stays recognizable instead of turning
    // into a hash.
    ok = rewritePlayers(database, "SELECT id, code FROM players WHERE code <> ''",
                        "UPDATE players SET code = ? WHERE id = ?", Credentials::codeHash);
    // Written in the same transaction as the hashes, so a store holds both or neither: a start
    // that fails halfway leaves the codes as they were, for the next one to hash.
    return ok && database.exec("INSERT INTO meta (key, value) VALUES ('codes_hashed', 1)");
}

}  // namespace

// Moves each table's id sequence past the ids in use. PostgreSQL does not advance an identity
// sequence when a row brings its own id, as the world's own player does with 1; the next player
// would be given 1 as well and be refused by the primary key. Any code that copies rows in with
// their ids needs this call afterwards.
bool WorldSchema::restartIds(Database& database) {
    // SQLite needs nothing here: an INTEGER PRIMARY KEY takes its next id from the largest one in
    // the table.
    if (database.kind() != Database::Kind::PostgreSQL) return true;
    for (const char* table : kTablesWithIds) {
        // setval marks its number as used, so with 41 as the largest id the next row gets 42. MAX
        // of an empty table is NULL, which GREATEST passes over, leaving 1, and the first
        // generated id is then 2. The names can be joined into the text because they come from the
        // constant list above.
        std::string sql = std::string("SELECT setval(pg_get_serial_sequence('") + table +
                          "', 'id'), GREATEST((SELECT MAX(id) FROM " + table + "), 1))";
        // The text lives only for this turn of the loop, so it goes to exec; statements from query
        // are cached by the address of their text.
        if (!database.exec(sql.c_str())) return false;
    }
    return true;
}

// Prepares the store in one transaction and answers whether it was committed. World::open calls it
// on its first connection, before anything reads the world or seeds it. `now` matters only at the
// first start, as the creation time of the world and of its own player. The order of steps counts:
// tables before rows, and the player before the steps that derive name keys and move the id
// sequences.
bool WorldSchema::create(Database& database, int64_t now) {
    // Processes that start together on one shared store make its tables
    // one at a time.
    if (!database.beginAdvance()) return false;
    // The dialect decides twice: which script makes the tables, and which steps finish the
    // accounts below.
    bool postgres = database.kind() == Database::Kind::PostgreSQL;
    // A PostgreSQL world whose tables are made has its own player and its
    // ids in order already.
    bool made = postgres && postgresTablesMade(database);
    // Both scripts describe the same tables, so a change to one belongs in the other as well. The
    // SQLite script runs at every start, the PostgreSQL one only until its mark is set.
    bool ok = made || database.exec(postgres ? kPostgresTables : kTables);
    // OR IGNORE keeps the row of the first start, so a world opened at 100 and again at 900 still
    // says 100.
    ok =
        ok &&
        database.query("INSERT OR IGNORE INTO meta (key, value) VALUES ('created_at', ?)").bind(1, now).run();
    // The triggers only UPDATE rows of meta and never insert them, so without these rows the
    // changes would go uncounted. A counter that has already moved is kept.
    ok = ok && database.query("INSERT OR IGNORE INTO meta (key, value) VALUES ('community', 0)").run();
    ok = ok && database.query("INSERT OR IGNORE INTO meta (key, value) VALUES ('map', 0)").run();
    // Starts at 0, the lowest value, which says of no ring that it is full. The triggers can only
    // lower this number, never raise it.
    ok = ok && database.query("INSERT OR IGNORE INTO meta (key, value) VALUES ('free_ring', 0)").run();
    // A radius stored earlier wins over the default, so what setMapRadius wrote lasts through a
    // restart.
    ok = ok && database.query("INSERT OR IGNORE INTO meta (key, value) VALUES ('map_radius', ?)")
                   .bind(1, kDefaultMapRadius)
                   .run();
    // The world's own player has the fixed id 1. Later starts run into that id and change nothing.
    // The name key is left at its default here, for the steps below to fill in.
    ok =
        ok && database.query("INSERT OR IGNORE INTO players (id, name, created_at) VALUES (1, 'Wildfolk', ?)")
                  .bind(1, now)
                  .run();
    if (postgres) {
        if (!made) {
            // Only the player inserted just now lacks a key in a new store. There are no codes to
            // hash, and the script has set codes_hashed itself.
            ok = ok && rewritePlayers(database, "SELECT id, name FROM players WHERE name_key = ''",
                                      "UPDATE players SET name_key = ? WHERE id = ?", PlayerNames::key);
            // Comes after the insert of player 1, since it reads the largest id of each table.
            ok = ok && restartIds(database);
        }
    } else {
        // Follows the insert above, so that the world's own player gets a name key in the same
        // pass.
        ok = ok && upgradeAccounts(database);
    }
    // Each step ran only if the ones before it had succeeded. Both databases undo the making of
    // tables along with the rows, so a failed first start leaves no half-made world behind.
    if (!ok) {
        database.rollback();
        return false;
    }
    return database.commit();
}

// Falls back to the default when the row cannot be read, so callers always get a radius to work
// with.
int WorldSchema::mapRadius(Database& database) {
    Query query = database.query("SELECT value FROM meta WHERE key = 'map_radius'");
    return query.step() ? query.integer(0) : kDefaultMapRadius;
}

// Changes the row that create made and adds none: in a store without it, mapRadius goes on giving
// the default. The write belongs to whatever transaction the caller has open.
void WorldSchema::setMapRadius(Database& database, int radius) {
    database.query("UPDATE meta SET value = ? WHERE key = 'map_radius'").bind(1, radius).run();
}

// A number that goes up with each change to the players' figures, the alliances or the villages'
// owners and populations. Whoever keeps it beside something built from them can tell that it is
// out of date: built at 17, stale once this gives 18. The count starts at 0 and rises, so the -1
// for a missing row matches no real generation. Renaming a village moves only the map's counter,
// not this one.
int64_t WorldSchema::communityGeneration(Database& database) {
    Query query = database.query("SELECT value FROM meta WHERE key = 'community'");
    return query.step() ? query.int64(0) : -1;
}

// The time given to the first create that succeeded, unchanged by later starts; 0 when there is no
// such row.
int64_t WorldSchema::createdAt(Database& database) {
    Query query = database.query("SELECT value FROM meta WHERE key = 'created_at'");
    return query.step() ? query.int64(0) : 0;
}

}  // namespace server
