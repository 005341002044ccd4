#include "server/Database.h"

#include "server/ServerLog.h"

namespace server {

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
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (handle ? sqlite3_errmsg(handle) : "out of memory");
        sqlite3_close(handle);
        return nullptr;
    }
    std::unique_ptr<Database> database(new Database(handle));
    sqlite3_busy_timeout(handle, 10000);
    if (!database->exec("PRAGMA journal_mode=WAL") || !database->exec("PRAGMA synchronous=NORMAL") ||
        !database->exec("PRAGMA foreign_keys=OFF")) {
        error = "cannot set up " + path + ": " + sqlite3_errmsg(handle);
        return nullptr;
    }
    return database;
}

Database::~Database() {
    for (auto& entry : cache_) sqlite3_finalize(entry.second.statement);
    sqlite3_close(handle_);
}

Query Database::query(const char* sql) {
    Cached& cached = cache_[sql];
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
