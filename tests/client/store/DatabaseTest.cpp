/*
 * Exercises the SQLite store from its first statement to its recovery from damaged, locked or
 * outdated files. Everything goes through one shared Database, which opens save.db3 in the current
 * data folder when it is first used and again after close. A test that puts its own file in place
 * therefore closes the database first, and the next statement or model call opens what it finds.
 * The map and report models serve as ordinary users of the store.
 */
#include "store/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "StoreFixture.h"
#include "store/MapModel.h"
#include "store/ReportModel.h"

namespace {

using DatabaseTest = StoreTest;

// A std::string also holds the zero bytes that a database file contains.
std::string fileContents(const std::string& path) {
    std::string out;
    engine::FileUtils::instance().readFile(path, out);
    return out;
}

TEST_F(DatabaseTest, TheFirstStatementCreatesTheFileInWalMode) {
    const std::string path = dir_.file("save.db3");
    // The file must not exist yet, otherwise the check at the end would not show that the first
    // query created it.
    ASSERT_FALSE(std::filesystem::exists(path));
    Statement mode = Database::getInstance()->query("PRAGMA journal_mode");
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.columnText(0), "wal");
    EXPECT_EQ(Database::getInstance()->path(), path);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(rows("MapItems"), 0) << "every table exists from the start";
}

TEST_F(DatabaseTest, BoundTextsComeBackByteForByte) {
    Database* db = Database::getInstance();
    ASSERT_EQ(db->execute("CREATE TABLE Texts (t TEXT)"), SQLITE_OK);
    // The text with a zero byte needs its length, 8 + 1 + 4 = 13; without it the string would end
    // at "embedded".
    const std::string texts[] = {
        "O'Brien's \"quoted\" text",   "line one\nline two\r\nline three",
        "'); DROP TABLE MapItems; --", std::string("embedded\0zero", 13),
        "Grüße, 村, 🙂",          "",
    };
    for (const std::string& text : texts)
        ASSERT_EQ(db->execute("INSERT INTO Texts VALUES (?)", {text}), SQLITE_OK);
    // Rows inserted one after another into this new table get rising rowids, so the texts return
    // in the order of the array.
    Statement read = db->query("SELECT t FROM Texts ORDER BY rowid");
    for (const std::string& text : texts) {
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.columnText(0), text);
    }
    EXPECT_FALSE(read.step());
    EXPECT_EQ(rows("MapItems"), 0) << "the text was a value, not SQL";
}

TEST_F(DatabaseTest, CleanUpTurnsCaretsIntoApostrophes) {
    EXPECT_EQ(Database::cleanUp("O'Brien^s"), "O'Brien's");
    // Each caret is replaced on its own, so two in a row give two apostrophes.
    EXPECT_EQ(Database::cleanUp("^^a^"), "''a'");
    EXPECT_EQ(Database::cleanUp("no carets"), "no carets");
}

TEST_F(DatabaseTest, FailedStatementsAnswerWithACodeAndAMessage) {
    Database* db = Database::getInstance();
    // A statement that cannot be prepared converts to false, and the reason is then available from
    // errorMsg.
    EXPECT_FALSE(db->query("SELECT x FROM Nowhere"));
    EXPECT_NE(db->errorMsg().find("Nowhere"), std::string::npos) << db->errorMsg();
    EXPECT_NE(db->execute("INSERT INTO Nowhere VALUES (1)"), SQLITE_OK);
    EXPECT_FALSE(db->query("SELECT ?", {1, 2})) << "more values than parameters";
    EXPECT_FALSE(db->query("   ")) << "no statement at all";
}

TEST_F(DatabaseTest, TheSameQueryMayRunInsideItself) {
    // Statements are kept for reuse; a nested use of the same SQL must get
    // its own statement rather than rewind the outer one.
    Database* db = Database::getInstance();
    ASSERT_EQ(db->execute("CREATE TABLE Numbers (n INTEGER)"), SQLITE_OK);
    for (int n : {1, 2, 3}) db->execute("INSERT INTO Numbers VALUES (?)", {n});
    // Both queries use this same string, since reuse goes by the SQL text.
    const std::string select = "SELECT n FROM Numbers ORDER BY n";
    int outerRows = 0, innerRows = 0;
    Statement outer = db->query(select);
    while (outer.step()) {
        ++outerRows;
        Statement inner = db->query(select);
        while (inner.step()) ++innerRows;
    }
    EXPECT_EQ(outerRows, 3);
    // Three inner rows for each of three outer rows. A shared statement would disturb the outer
    // loop and change both numbers.
    EXPECT_EQ(innerRows, 9);
}

TEST_F(DatabaseTest, TransactionsCommitAndRollBack) {
    Database* db = Database::getInstance();
    const rapidjson::Value& map = parse(R"([{"id": 1, "x": 2, "y": 3}])");

    ASSERT_TRUE(db->beginTransaction());
    EXPECT_TRUE(db->inTransaction());
    // The refused second begin leaves the first transaction open, as the successful rollback below
    // shows.
    EXPECT_FALSE(db->beginTransaction()) << "no nesting";
    // Had the refill committed on its own, the row would survive the rollback.
    MapModel::insertMapItems(map);
    ASSERT_TRUE(db->rollbackTransaction());
    EXPECT_EQ(rows("MapItems"), 0) << "a model's refill joins the caller's transaction instead of committing";

    ASSERT_TRUE(db->beginTransaction());
    MapModel::insertMapItems(map);
    ASSERT_TRUE(db->commitTransaction());
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(rows("MapItems"), 1);
    EXPECT_FALSE(db->commitTransaction()) << "nothing to commit";

    // The lookup that follows runs on a new connection, so the row must come from the file and not
    // from the old connection.
    db->close();
    EXPECT_EQ(MapModel::getVillageAt(2, 3).ident, 1) << "committed rows are in the file";
}

// Writes a database with enough rows to span many pages, closes it and
// returns its bytes.
std::string writeRealDatabase(const rapidjson::Value& map) {
    // In WAL mode new pages may still be in the side file. Closing the last connection writes them
    // into save.db3, so the bytes must be read after it.
    MapModel::insertMapItems(map);
    Database::getInstance()->close();
    return fileContents(engine::FileUtils::instance().writablePath("save.db3"));
}

TEST_F(DatabaseTest, ADamagedFileIsBuiltAnew) {
    std::string many = "[";
    for (int i = 1; i <= 3000; ++i) {
        many += (i > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(i) +
                R"(, "x": 1, "y": 1, "name": "a village name long enough to fill pages"})";
    }
    many += "]";
    const rapidjson::Value& map = parse(many);
    const std::string real = writeRealDatabase(map);
    // The overwritten page covers bytes 81920 to 86015, so the file has to reach well beyond that.
    ASSERT_GT(real.size(), 40u * 4096) << "the damage below assumes a file of many pages";
    // A fixed seed gives the same damage on every run, which keeps a failure repeatable.
    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string overwritten = real;
    for (size_t i = 20 * 4096; i < 21 * 4096; ++i) overwritten[i] = static_cast<char>(random());

    // The damage ranges from a file that is no database at all to one whose beginning is intact
    // and whose fault lies further in, so a check of the header alone would not find every case.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"random bytes (not a database)", noise},
        {"a real database cut in half", real.substr(0, real.size() / 2)},
        {"a page in the middle overwritten", overwritten},
        {"only the header", real.substr(0, 100)},
    };
    const std::string path = dir_.file("save.db3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left a connection open. It has to end before the file is replaced, so
        // that the next call opens the damaged one.
        Database::getInstance()->close();
        writeFile("save.db3", c.bytes);
        // The side files are filled with noise as well, so a rebuild that replaced save.db3 alone
        // would meet them again.
        writeFile("save.db3-wal", noise);
        writeFile("save.db3-shm", noise);

        MapModel::insertMapItems(parse(R"([{"id": 9, "x": 4, "y": 5, "name": "after"}])"));
        EXPECT_EQ(MapModel::getVillageAt(4, 5).name, "after") << "the store works after the rebuild";
        // Neither the 3000 old rows nor the row of the previous case may remain.
        EXPECT_EQ(rows("MapItems"), 1);
        EXPECT_EQ(Database::getInstance()->path(), path) << "rebuilt in place, not moved to memory";
        // SQLite answers with the single row "ok" when it finds no fault in the file's structure.
        Statement check = Database::getInstance()->query("PRAGMA quick_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.columnText(0), "ok");
    }
}

TEST_F(DatabaseTest, AFileLockedByAnotherProgramIsLeftAloneAndTheStoreRunsInMemory) {
    MapModel::insertMapItems(parse(R"([{"id": 1, "x": 1, "y": 1}])"));
    Database::getInstance()->close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir_.file("save.db3").c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, and the exclusive locking mode keeps it until the
    // connection closes, so the store meets a busy file when it opens.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);

    MapModel::insertMapItems(parse(R"([{"id": 2, "x": 2, "y": 2}])"));
    EXPECT_EQ(Database::getInstance()->path(), ":memory:") << "busy is not damage";
    EXPECT_EQ(MapModel::getVillageAt(2, 2).ident, 2) << "the store still works";

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // The lock must be gone before the store is closed and opened again below.
    sqlite3_close(other);
    // Ends the store in memory together with its row 2; the next lookup opens the file again and
    // finds row 1.
    Database::getInstance()->close();
    EXPECT_EQ(MapModel::getVillageAt(1, 1).ident, 1) << "the file and its rows are still there";
}

TEST_F(DatabaseTest, AFileOfAnOlderLayoutIsEmptiedAndLaidOutAgain) {
    {
        // A plain SQLite connection prepares the file, because Database would create its own
        // tables on opening.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(dir_.file("save.db3").c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(raw, "CREATE TABLE Report (ident INTEGER, old TEXT)", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(raw);
    }
    // The old Report table has no column for a body, so this works only after the tables have been
    // laid out anew.
    ReportModel::insertReports(parse(R"([{"id": 3, "title": "t", "body": "b"}])"));
    ASSERT_EQ(ReportModel::getReports().size(), 1u);
    EXPECT_EQ(ReportModel::getReport(3).title, "t");
}

TEST_F(DatabaseTest, CloseThenUseOpensTheFileOfTheNewDataFolder) {
    MapModel::insertMapItems(parse(R"([{"id": 1, "x": 0, "y": 0}])"));
    testing_support::TempDir other;
    // The new folder takes effect when the database is next opened, hence the close that follows.
    engine::FileUtils::instance().setDataDir(other.path());
    Database::getInstance()->close();
    EXPECT_EQ(MapModel::getVillageAt(0, 0).ident, 0) << "a new folder, a new store";
    EXPECT_EQ(Database::getInstance()->path(), other.file("save.db3"));
    // Ends the connection to the file in the second folder before the object for that folder is
    // destroyed.
    Database::getInstance()->close();
}

}  // namespace
