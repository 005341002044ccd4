// Where a world is kept, as the command line names it: the kind of store,
// the location as a log line may show it (never with a password), and the
// statements as PostgreSQL reads them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "server/Database.h"
#include "server/PostgresDatabase.h"
#include "support/TempDir.h"

namespace {

using server::Database;

TEST(StoreLocationTest, PasswordsNeverShow) {
    struct Case {
        const char* location;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://game:s3cret@db.example:5432/world", "postgresql://game@db.example:5432/world"},
        {"postgres://game:s3cret@db.example/world?sslmode=require",
         "postgres://game@db.example/world?sslmode=require"},
        {"postgresql://game@db.example/world?password=s3cret&sslmode=require",
         "postgresql://game@db.example/world?password=***&sslmode=require"},
        {"postgresql:host=db.example password=s3cret dbname=world",
         "postgresql:host=db.example password=*** dbname=world"},
        {"postgresql:password=s3cret", "postgresql:password=***"},
        // An "@" in the password itself, written as it must be, %40.
        {"postgresql://game:a%40b@db.example/world", "postgresql://game@db.example/world"},
        {"postgresql://db.example/world", "postgresql://db.example/world"},
        {"sqlite:/srv/world.db3", "sqlite:/srv/world.db3"},
        {"world.db3", "world.db3"},
    };
    for (const Case& c : cases) {
        std::string shown = Database::shownLocation(c.location);
        EXPECT_EQ(shown, c.shown) << c.location;
        EXPECT_EQ(shown.find("s3cret"), std::string::npos) << c.location;
    }
    EXPECT_EQ(Database::kindOf("postgresql://x/y"), Database::Kind::PostgreSQL);
    EXPECT_EQ(Database::kindOf("postgres://x/y"), Database::Kind::PostgreSQL);
    EXPECT_EQ(Database::kindOf("sqlite:postgresql.db3"), Database::Kind::SQLite);
    EXPECT_EQ(Database::kindOf("postgresql.db3"), Database::Kind::SQLite);
}

TEST(StoreLocationTest, StatementsInPostgresqlsDialect) {
    struct Case {
        const char* sql;
        const char* dialect;
        int parameters;
    };
    const Case cases[] = {
        {"SELECT id FROM queue WHERE end <= ?1 AND village_id = ?",
         "SELECT id FROM queue WHERE \"end\" <= $1 AND village_id = $2", 2},
        {"SELECT q.end, MAX(end) FROM queue q", "SELECT q.\"end\", MAX(\"end\") FROM queue q", 0},
        // Words that only hold "end", and END itself, stay as they are.
        {"SELECT CASE WHEN a THEN b END, ended, end_at FROM t",
         "SELECT CASE WHEN a THEN b END, ended, end_at FROM t", 0},
        {"INSERT OR IGNORE INTO meta (key, value) VALUES ('end', ?)",
         "INSERT INTO meta (key, value) VALUES ('end', $1) ON CONFLICT DO NOTHING", 1},
        {"UPDATE v SET t = max(t, ?), u = min(u, abs(?)) WHERE k = (SELECT max(x) FROM y)",
         "UPDATE v SET t = GREATEST(t, $1), u = LEAST(u, abs($2)) WHERE k = (SELECT max(x) FROM y)", 2},
        {"SELECT '?', ? FROM t WHERE a = ?1", "SELECT '?', $1 FROM t WHERE a = $1", 1},
    };
    for (const Case& c : cases) {
        int parameters = -1;
        EXPECT_EQ(server::PostgresDatabase::dialect(c.sql, parameters), c.dialect) << c.sql;
        EXPECT_EQ(parameters, c.parameters) << c.sql;
    }
}

}  // namespace

namespace {

int modeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

// A new world, with the letters and forums it holds, is its owner's alone:
// the file and the log and shared memory beside it, also under a umask
// that lets everyone read. A world that exists keeps the mode it was given.
TEST(StoreLocationTest, ANewWorldIsReadableByItsOwnerAlone) {
    testing_support::TempDir folder;
    mode_t before = umask(022);
    for (const std::string& location : {folder.file("world.db3"), "sqlite:" + folder.file("other.db3")}) {
        SCOPED_TRACE(location);
        std::string error;
        std::unique_ptr<Database> world = Database::open(location, error);
        ASSERT_TRUE(world) << error;
        ASSERT_TRUE(world->exec("CREATE TABLE letters (text TEXT)"));
        ASSERT_TRUE(world->exec("INSERT INTO letters VALUES ('meet at the mill')"));
        std::string file = location.rfind("sqlite:", 0) == 0 ? location.substr(7) : location;
        for (const std::string& path : {file, file + "-wal", file + "-shm"})
            EXPECT_EQ(modeOf(path), 0600) << path;
    }
    const std::string shared = folder.file("shared.db3");
    { std::ofstream made(shared); }
    chmod(shared.c_str(), 0644);
    std::string error;
    EXPECT_TRUE(Database::open(shared, error)) << error;
    EXPECT_EQ(modeOf(shared), 0644);
    umask(before);
}

}  // namespace
