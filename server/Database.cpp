/*
 * Picks the store by the prefix of its location and lends out prepared statements. Database::query
 * gives a Query either the cached statement, marked as in use, or a fresh one that the Query owns;
 * the Query's destructor hands back the first and deletes the second. A Query must therefore end
 * before its Database does. When preparing fails the Query holds no statement: binding does
 * nothing, step and run are false and columns read as zero or empty.
 */
#include "server/Database.h"

#include <cstring>

#include "server/PostgresDatabase.h"
#include "server/ServerLog.h"
#include "server/SqliteDatabase.h"

namespace server {

namespace {

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

Query::Query(Database& database, Statement* statement, bool owned)
    : database_(&database), statement_(statement), owned_(owned) {}

Query::Query(Query&& other) noexcept
    : database_(other.database_), statement_(other.statement_), owned_(other.owned_) {
    // The moved-from query lets go of the statement, or both destructors would release or delete
    // it.
    other.statement_ = nullptr;
}

Query::~Query() {
    if (!statement_) return;
    if (owned_) {
        delete statement_;
    } else {
        database_->release(statement_);
    }
}

Query& Query::bind(int index, int64_t value) {
    if (statement_) statement_->bind(index, value);
    return *this;
}

Query& Query::bind(int index, double value) {
    if (statement_) statement_->bind(index, value);
    return *this;
}

Query& Query::bind(int index, std::string_view value) {
    if (statement_) statement_->bind(index, value);
    return *this;
}

bool Query::step() { return statement_ && statement_->step(); }

bool Query::run() { return statement_ && statement_->run(); }

int64_t Query::int64(int column) const { return statement_ ? statement_->int64(column) : 0; }

int Query::integer(int column) const { return statement_ ? statement_->integer(column) : 0; }

double Query::real(int column) const { return statement_ ? statement_->real(column) : 0; }

std::string Query::text(int column) const { return statement_ ? statement_->text(column) : std::string(); }

// Whatever lacks a PostgreSQL prefix counts as SQLite, bare paths included.
Database::Kind Database::kindOf(const std::string& location) {
    return startsWith(location, "postgresql:") || startsWith(location, "postgres:") ? Kind::PostgreSQL
                                                                                    : Kind::SQLite;
}

std::unique_ptr<Database> Database::open(const std::string& location, std::string& error) {
    if (kindOf(location) == Kind::PostgreSQL) return PostgresDatabase::open(location, error);
    // Only the prefix's 7 characters are cut: "sqlite:world.db" opens "world.db".
    return SqliteDatabase::open(startsWith(location, "sqlite:") ? location.substr(7) : location, error);
}

std::string Database::shownLocation(const std::string& location) {
    return kindOf(location) == Kind::PostgreSQL ? PostgresDatabase::withoutPassword(location) : location;
}

Database::~Database() = default;

Query Database::query(const char* sql) {
    Cached& cached = cache_[sql];
    // A text built at run time may land where another one lived before it:
    // the address alone does not name the statement.
    if (cached.statement && !cached.inUse && std::strcmp(cached.text.c_str(), sql) != 0) {
        // The reverse entry goes first, while the pointer that is its key is still at hand. A
        // statement in use is never replaced here, since a running Query still points to it.
        cachedBy_.erase(cached.statement.get());
        cached.statement.reset();
    }
    if (!cached.statement) {
        cached.statement = prepare(sql, true);
        if (!cached.statement) {
            // Takes the empty entry out again, so the next call tries to prepare afresh. `cached`
            // refers into the map and must not be used after this.
            cache_.erase(sql);
            return Query(*this, nullptr, true);
        }
        cached.text = sql;
        // Lets release() find the entry from the statement alone.
        cachedBy_[cached.statement.get()] = sql;
    }
    if (!cached.inUse) {
        cached.inUse = true;
        return Query(*this, cached.statement.get(), false);
    }
    // The cached statement is busy in an enclosing loop: use a fresh one.
    return Query(*this, prepare(sql, false).release(), true);
}

// No borrowed Query may be alive here, as its statement is destroyed with the cache.
void Database::dropStatements() {
    cachedBy_.clear();
    cache_.clear();
}

void Database::release(Statement* statement) {
    // Reset before it is marked free, so the next borrower finds it unrun and without old values.
    statement->reset();
    auto owner = cachedBy_.find(statement);
    if (owner != cachedBy_.end()) cache_[owner->second].inUse = false;
}

// The failure stays noted until clearFailure(), however many statements succeed after it. `what`
// may be null.
void Database::noteFailure(const char* what) {
    failed_ = true;
    serverLog(LogLevel::Error, "SQL failed (" + lastError() + "): " + (what ? what : ""));
}

}  // namespace server
