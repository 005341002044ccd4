#include "server/Database.h"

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

Query::Query(Database& database, sqlite3_stmt* statement, bool owned)
    : database_(&database), statement_(statement), owned_(owned) {}

Query::Query(Query&& other) noexcept
    : database_(other.database_), statement_(other.statement_), owned_(other.owned_) {
    other.statement_ = nullptr;
}

Query::~Query() {
    if (!statement_) return;
    if (owned_) {
        sqlite3_finalize(statement_);
    } else {
        database_->release(statement_);
    }
}

Query& Query::bind(int index, int64_t value) {
    if (statement_) sqlite3_bind_int64(statement_, index, value);
    return *this;
}

Query& Query::bind(int index, double value) {
    if (statement_) sqlite3_bind_double(statement_, index, value);
    return *this;
}

Query& Query::bind(int index, std::string_view value) {
    if (statement_) {
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

bool Query::step() {
    if (!statement_) return false;
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) database_->noteFailure(sqlite3_sql(statement_));
    return false;
}

bool Query::run() {
    if (!statement_) return false;
    int result = sqlite3_step(statement_);
    while (result == SQLITE_ROW) result = sqlite3_step(statement_);
    if (result != SQLITE_DONE) {
        database_->noteFailure(sqlite3_sql(statement_));
        return false;
    }
    return true;
}

int64_t Query::int64(int column) const { return statement_ ? sqlite3_column_int64(statement_, column) : 0; }

int Query::integer(int column) const { return statement_ ? sqlite3_column_int(statement_, column) : 0; }

double Query::real(int column) const { return statement_ ? sqlite3_column_double(statement_, column) : 0; }

std::string Query::text(int column) const {
    if (!statement_) return {};
    const unsigned char* value = sqlite3_column_text(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return value ? std::string(reinterpret_cast<const char*>(value), static_cast<size_t>(size))
                 : std::string();
}

std::unique_ptr<Database> Database::open(const std::string& path, std::string& error) {
    turnOffMemoryStatistics();
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (handle ? sqlite3_errmsg(handle) : "out of memory");
        sqlite3_close(handle);
        return nullptr;
    }
    std::unique_ptr<Database> database(new Database(handle));
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    if (!database->exec("PRAGMA journal_mode=WAL") || !database->exec("PRAGMA synchronous=NORMAL") ||
        !database->exec("PRAGMA foreign_keys=OFF") || !database->exec(kLogSizeLimit)) {
        error = "cannot set up " + path + ": " + sqlite3_errmsg(handle);
        return nullptr;
    }
    // Replaces SQLite's automatic checkpoint, which copies the log back but
    // cannot start it again while readers keep old snapshots in it: under
    // steady reads the log would grow without end.
    sqlite3_wal_hook(handle, &Database::noteCommit, database.get());
    return database;
}

int Database::noteCommit(void* self, sqlite3*, const char*, int pages) {
    static_cast<Database*>(self)->logPages_ = pages;
    return SQLITE_OK;
}

void Database::copyLog() {
    int result = sqlite3_wal_checkpoint_v2(handle_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY) {
        serverLog(LogLevel::Error, std::string("checkpoint failed: ") + sqlite3_errmsg(handle_));
    }
}

bool Database::restartLog(std::chrono::microseconds wait) {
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

Database::~Database() {
    for (auto& entry : cache_) sqlite3_finalize(entry.second.statement);
    sqlite3_close(handle_);
}

Query Database::query(const char* sql) {
    Cached& cached = cache_[sql];
    // A text built at run time may land where another one lived before it:
    // the address alone does not name the statement.
    if (cached.statement && !cached.inUse && std::strcmp(sqlite3_sql(cached.statement), sql) != 0) {
        cachedBy_.erase(cached.statement);
        sqlite3_finalize(cached.statement);
        cached.statement = nullptr;
    }
    if (!cached.statement) {
        if (sqlite3_prepare_v2(handle_, sql, -1, &cached.statement, nullptr) != SQLITE_OK) {
            noteFailure(sql);
            cache_.erase(sql);
            return Query(*this, nullptr, true);
        }
        cachedBy_[cached.statement] = sql;
    }
    if (!cached.inUse) {
        cached.inUse = true;
        return Query(*this, cached.statement, false);
    }
    // The cached statement is busy in an enclosing loop: use a fresh one.
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        noteFailure(sql);
        return Query(*this, nullptr, true);
    }
    return Query(*this, statement, true);
}

void Database::release(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    auto owner = cachedBy_.find(statement);
    if (owner != cachedBy_.end()) cache_[owner->second].inUse = false;
}

bool Database::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        noteFailure(message ? message : sql);
        sqlite3_free(message);
        return false;
    }
    return true;
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(handle_); }

int Database::changes() const { return sqlite3_changes(handle_); }

void Database::noteFailure(const char* what) {
    failed_ = true;
    serverLog(LogLevel::Error,
              std::string("SQL failed (") + sqlite3_errmsg(handle_) + "): " + (what ? what : ""));
}

}  // namespace server
