#pragma once
// One SQLite connection of the server with a cache of prepared statements.
// Every value reaches SQL as a bound parameter; statement texts are fixed
// strings of the code. A failed step is logged and remembered, so a request
// can roll its transaction back instead of committing half a change.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class Database;

// A prepared statement borrowed from the connection's cache for the length
// of one use; it is reset and its bindings cleared when the query ends.
class Query {
  public:
    Query(Database& database, sqlite3_stmt* statement, bool owned);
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
    sqlite3_stmt* statement_;
    bool owned_;
};

class Database {
  public:
    // Opens (creating when missing) the file, in WAL mode with a busy
    // time-out; null with a reason in `error` when that fails. Nothing
    // copies the write-ahead log back by itself: whoever writes calls
    // copyLog() and restartLog() once logPages() says the log has grown.
    static std::unique_ptr<Database> open(const std::string& path, std::string& error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A statement for `sql`, cached by the text's address: a string literal
    // of the code is prepared once; a text built at run time works too, but
    // is prepared again whenever its address held another text before.
    Query query(const char* sql);
    // Runs fixed SQL without parameters (schema, transactions).
    bool exec(const char* sql);

    int64_t lastInsertId() const;
    int changes() const;

    // Pages in the write-ahead log as this connection's last commit left it.
    int logPages() const { return logPages_; }
    // Copies what it can of the log into the database without waiting for
    // anyone: not the pages that readers of older snapshots may still need.
    void copyLog();
    // Copies the whole log into the database and has the next write start
    // the log again from its beginning, which only works once no reader
    // still reads an older snapshot from it; waits at most `wait` for those.
    // False when they did not finish in time (what could be copied was).
    bool restartLog(std::chrono::microseconds wait);

    // Set by any failed statement since the last clearFailure().
    bool failed() const { return failed_; }
    void clearFailure() { failed_ = false; }
    void noteFailure(const char* what);

  private:
    explicit Database(sqlite3* handle) : handle_(handle) {}
    static int noteCommit(void* self, sqlite3* handle, const char* name, int pages);

    struct Cached {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    friend class Query;
    void release(sqlite3_stmt* statement);

    sqlite3* handle_;
    std::unordered_map<const char*, Cached> cache_;
    std::unordered_map<sqlite3_stmt*, const char*> cachedBy_;
    bool failed_ = false;
    int logPages_ = 0;
};

}  // namespace server
