#pragma once
// One connection of the server to the store that keeps its world, with a
// cache of prepared statements. Two stores speak through it: a SQLite file
// (one process owns the world) and a PostgreSQL database (any number of
// processes share it). Every value reaches SQL as a bound parameter;
// statement texts are fixed strings of the code, written once in SQLite's
// dialect and read by the PostgreSQL connection in its own. A failed step
// is logged and remembered, so a request can roll its transaction back
// instead of committing half a change.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class Database;

// A statement of one connection, prepared once and run many times.
class Statement {
  public:
    virtual ~Statement() = default;
    virtual void bind(int index, int64_t value) = 0;
    virtual void bind(int index, double value) = 0;
    virtual void bind(int index, std::string_view value) = 0;
    virtual bool step() = 0;
    virtual bool run() = 0;
    virtual int64_t int64(int column) const = 0;
    virtual int integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual std::string text(int column) const = 0;
    // Back to unrun, with no values bound.
    virtual void reset() = 0;
};

// A prepared statement borrowed from the connection's cache for the length
// of one use; it is reset and its bindings cleared when the query ends.
class Query {
  public:
    Query(Database& database, Statement* statement, bool owned);
    ~Query();
    Query(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& operator=(Query&&) = delete;

    // Parameters count from 1, in the order of the "?" in the text.
    Query& bind(int index, int64_t value);
    Query& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
    Query& bind(int index, double value);
    Query& bind(int index, std::string_view value);
    Query& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Query& bind(int index, const char* value) { return bind(index, std::string_view(value)); }

    // True while there is a row to read; false at the end or on failure.
    bool step();
    // Runs a statement that returns no rows; false on failure.
    bool run();

    int64_t int64(int column) const;
    int integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

  private:
    Database* database_;
    Statement* statement_;
    bool owned_;
};

class Database {
  public:
    enum class Kind { SQLite, PostgreSQL };

    // Opens the store a location names: "postgresql://…" (or
    // "postgres://…", or libpq's "key=value" settings after
    // "postgresql:"), "sqlite:PATH", or a bare path of a SQLite file, which
    // is created when missing. Null with a reason in `error` (which never
    // holds a password) when that fails.
    static std::unique_ptr<Database> open(const std::string& location, std::string& error);
    // The kind of store a location names, without opening it.
    static Kind kindOf(const std::string& location);
    // The location as it may be shown: without a password.
    static std::string shownLocation(const std::string& location);

    virtual ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual Kind kind() const = 0;

    // A statement for `sql`, cached by the text's address: a string literal
    // of the code is prepared once; a text built at run time works too, but
    // is prepared again whenever its address held another text before.
    Query query(const char* sql);
    // Runs fixed SQL without parameters (schema).
    virtual bool exec(const char* sql) = 0;

    virtual int64_t lastInsertId() = 0;
    virtual int changes() const = 0;

    // Transactions. A change runs in beginChange() … commit(): changes of
    // other connections may run beside it (on PostgreSQL), but never beside
    // beginAdvance() … commit(), which has the world to itself and brings
    // it up to the present. A read runs on a snapshot, beginRead() …
    // commit(). commit() is false when the transaction did not commit.
    virtual bool beginChange() = 0;
    virtual bool beginAdvance() = 0;
    virtual bool beginRead() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    // True when changes of other connections can run beside one of this
    // connection's (the caller then takes the locks below).
    virtual bool sharesWorld() const { return false; }
    // Inside a change, waits until no other change holds the same thing
    // and holds it to the end of the transaction: a player (whose actions
    // then take turns), a village (whose stock is read and written back),
    // or one of the world's few shared concerns. No-ops where the store has
    // one writer at a time.
    enum class Concern { Registration = 1, Alliances = 2 };
    virtual void lockPlayer(int) {}
    virtual void lockVillage(int) {}
    virtual void lock(Concern) {}

    // Set by any failed statement since the last clearFailure().
    bool failed() const { return failed_; }
    // The last failure was a conflict with another connection (a deadlock
    // or a serialization failure): running the transaction again may work.
    bool conflicted() const { return conflicted_; }
    void clearFailure() { failed_ = conflicted_ = false; }
    void noteFailure(const char* what);

    // SQLite's write-ahead log: pages in it as this connection's last
    // commit left it, copying what it can back without waiting, and
    // restarting it once readers of older snapshots are done (waiting at
    // most `wait`; false when they were not). Other stores keep their own
    // logs and answer 0 and true.
    virtual int logPages() const { return 0; }
    virtual void copyLog() {}
    virtual bool restartLog(std::chrono::microseconds) { return true; }

  protected:
    Database() = default;
    // A new statement for `sql`; null (with the failure noted) when it
    // cannot be prepared. `kept`: it stays in the cache, to run again.
    virtual std::unique_ptr<Statement> prepare(const char* sql, bool kept) = 0;
    // The store's own words for the last failure.
    virtual std::string lastError() const = 0;
    void noteConflict() { conflicted_ = true; }
    // A failure that follows one already noted: remembered, not logged.
    void markFailed() { failed_ = true; }
    // Finalizes every cached statement: the connection's destructor does
    // this before it closes the connection they belong to.
    void dropStatements();

  private:
    struct Cached {
        std::unique_ptr<Statement> statement;
        std::string text;
        bool inUse = false;
    };
    friend class Query;
    void release(Statement* statement);

    std::unordered_map<const char*, Cached> cache_;
    std::unordered_map<Statement*, const char*> cachedBy_;
    bool failed_ = false;
    bool conflicted_ = false;
};

}  // namespace server
