#include "server/SqliteDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "server/ServerLog.h"

namespace server {

namespace {

constexpr int kBusyTimeoutMs = 10000;
// A log that grew past this while readers held it open is cut back to it
// when it starts again.
constexpr const char* kLogSizeLimit = "PRAGMA journal_size_limit=8388608";

// SQLite counts every allocation in statistics kept under one lock for the
// whole process, which every connection of a busy server then queues on.
// The switch works only before the library initialises: when this process
// has opened a database already (the game client's own store), SQLite
// answers SQLITE_MISUSE and nothing changes, which is fine.
void turnOffMemoryStatistics() {
    static const int result = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)result;
}

// A busy handler that polls finely until a deadline: readers finish within
// a few milliseconds, and SQLite's own time-out sleeps in coarser steps.
int waitUntil(void* deadline, int) {
    if (std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(deadline))
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
}

}  // namespace

class SqliteStatement : public Statement {
  public:
    SqliteStatement(SqliteDatabase& database, sqlite3_stmt* statement)
        : database_(database), statement_(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(statement_); }

    void bind(int index, int64_t value) override { sqlite3_bind_int64(statement_, index, value); }
    void bind(int index, double value) override { sqlite3_bind_double(statement_, index, value); }
    void bind(int index, std::string_view value) override {
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }

    bool step() override {
        int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) database_.noteFailure(sqlite3_sql(statement_));
        return false;
    }

    bool run() override {
        int result = sqlite3_step(statement_);
        while (result == SQLITE_ROW) result = sqlite3_step(statement_);
        if (result != SQLITE_DONE) {
            database_.noteFailure(sqlite3_sql(statement_));
            return false;
        }
        return true;
    }

    int64_t int64(int column) const override { return sqlite3_column_int64(statement_, column); }
    int integer(int column) const override { return sqlite3_column_int(statement_, column); }
    double real(int column) const override { return sqlite3_column_double(statement_, column); }
    std::string text(int column) const override {
        const unsigned char* value = sqlite3_column_text(statement_, column);
        int size = sqlite3_column_bytes(statement_, column);
        return value ? std::string(reinterpret_cast<const char*>(value), static_cast<size_t>(size))
                     : std::string();
    }

    void reset() override {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

  private:
    SqliteDatabase& database_;
    sqlite3_stmt* statement_;
};

namespace {

// The world holds private letters and alliance forums, so a new one is
// made readable by its owner alone; SQLite gives its log and shared-memory
// files the mode of the world file. A world that exists keeps the mode it
// has.
bool createPrivately(const std::string& path, std::string& error) {
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return true;
    int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file >= 0) {
        ::close(file);
        return true;
    }
    if (errno == EEXIST) return true;
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
}

}  // namespace

std::unique_ptr<Database> SqliteDatabase::open(const std::string& path, std::string& error) {
    turnOffMemoryStatistics();
    if (!createPrivately(path, error)) return nullptr;
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (handle ? sqlite3_errmsg(handle) : "out of memory");
        sqlite3_close(handle);
        return nullptr;
    }
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(handle));
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    if (!database->exec("PRAGMA journal_mode=WAL") || !database->exec("PRAGMA synchronous=NORMAL") ||
        !database->exec("PRAGMA foreign_keys=OFF") || !database->exec(kLogSizeLimit)) {
        error = "cannot set up " + path + ": " + sqlite3_errmsg(handle);
        return nullptr;
    }
    // Replaces SQLite's automatic checkpoint, which copies the log back but
    // cannot start it again while readers keep old snapshots in it: under
    // steady reads the log would grow without end.
    sqlite3_wal_hook(handle, &SqliteDatabase::noteCommit, database.get());
    return database;
}

int SqliteDatabase::noteCommit(void* self, sqlite3*, const char*, int pages) {
    static_cast<SqliteDatabase*>(self)->logPages_ = pages;
    return SQLITE_OK;
}

void SqliteDatabase::copyLog() {
    int result = sqlite3_wal_checkpoint_v2(handle_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY) {
        serverLog(LogLevel::Error, std::string("checkpoint failed: ") + sqlite3_errmsg(handle_));
    }
}

bool SqliteDatabase::restartLog(std::chrono::microseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    sqlite3_busy_handler(handle_, waitUntil, &deadline);
    int result = sqlite3_wal_checkpoint_v2(handle_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(handle_, kBusyTimeoutMs);
    if (result == SQLITE_OK) {
        logPages_ = 0;
        return true;
    }
    if (result != SQLITE_BUSY) {
        serverLog(LogLevel::Error, std::string("checkpoint failed: ") + sqlite3_errmsg(handle_));
    }
    return false;
}

SqliteDatabase::~SqliteDatabase() {
    dropStatements();
    sqlite3_close(handle_);
}

std::unique_ptr<Statement> SqliteDatabase::prepare(const char* sql, bool) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        noteFailure(sql);
        return nullptr;
    }
    return std::make_unique<SqliteStatement>(*this, statement);
}

bool SqliteDatabase::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        noteFailure(message ? message : sql);
        sqlite3_free(message);
        return false;
    }
    return true;
}

int64_t SqliteDatabase::lastInsertId() { return sqlite3_last_insert_rowid(handle_); }

int SqliteDatabase::changes() const { return sqlite3_changes(handle_); }

std::string SqliteDatabase::lastError() const { return sqlite3_errmsg(handle_); }

}  // namespace server
