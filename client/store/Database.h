#pragma once
// The one SQLite connection of the local store. The store is a cache of what
// the server last sent (`save.db3` in the data folder): every model writes its
// table through this class and reads it back for the screens. Opening checks
// the file; one that is not a database or fails the check is removed and
// created anew, since the next server answer refills it anyway.
//
// Statements are prepared once and kept for the life of the connection, so a
// screen that makes thousands of lookups (the world map) or an import of
// thousands of rows pays for compiling each SQL text a single time. A full
// import runs inside one transaction opened by its caller. The connection
// keeps the file locked while it is open (no other program reads it then),
// which spares every lookup a file lock of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/Statement.h"

struct sqlite3;

class Database {
  public:
    // Created on first use, not yet connected; the file is opened by the
    // first statement.
    static Database* getInstance();

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens `save.db3` in the engine's writable folder when not yet open
    // (creating it, rebuilding a damaged one) and returns the connection.
    // Without a data folder, or when the file cannot be opened or read (say,
    // another copy of the game holds it), the store lives in memory for this
    // run and the file is left alone. Null only if even that fails.
    sqlite3* connect();
    bool isConnected() const { return handle_ != nullptr; }

    // Runs one statement with the values bound to its parameters in order;
    // SQLITE_OK on success, else the SQLite result code (see errorMsg()).
    int execute(const std::string& sql, const std::vector<SqlValue>& values = {});
    // Prepares one statement and binds the values; an invalid Statement when
    // the SQL does not compile or a value does not bind.
    Statement query(const std::string& sql, const std::vector<SqlValue>& values = {});
    // Logs rows of an import that SQLite refused; the rows after them went in.
    void noteFailedRows(const std::string& sql, int count);
    // The message of the last failed statement, "" before any.
    const std::string& errorMsg() const { return lastError_; }

    // The building catalog writes apostrophes as "^"; this turns them back.
    static std::string cleanUp(const std::string& text);

    // One transaction around a whole import: a thousand inserts then cost one
    // write to the disk. False (and logged) when SQLite refuses; a failed
    // commit rolls back.
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    bool inTransaction();

    // Makes the writes of its scope one transaction unless the caller already
    // opened one (then it does nothing), so that each model's refill is atomic
    // and fast also outside a full import.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        bool owns_ = false;
    };

    // Closes the connection; the next statement opens the file again, at the
    // path of the data folder set by then (tests point it at a new folder).
    void close();
    // The file in use, "" before the first connect; ":memory:" for a store in memory.
    const std::string& path() const { return path_; }
    // Counts the connections opened so far: a model that caches something per
    // file sees a new number after close() or a rebuild.
    int generation() const { return generation_; }
    // SQLite result code of the last open attempt.
    int openResult() const { return openResult_; }
    // Grows with every row the connection writes and with every rollback:
    // what a model read stays true while generation() and revision() are
    // unchanged (the file is locked to this connection, nobody else writes).
    int64_t revision();

  private:
    enum class Health { Good, Damaged, Unusable };

    bool open(const std::string& path);
    Health check();
    void rebuild(std::string reason);
    void configure();
    void prepareSchema();
    void closeHandle();
    int exec(const char* sql);
    void recordError(const std::string& sql);

    sqlite3* handle_ = nullptr;
    std::string lastError_;
    int openResult_ = 0;
    int generation_ = 0;
    int64_t rollbacks_ = 0;
    std::string path_;
    std::unordered_map<std::string, std::shared_ptr<Statement::Prepared>> cache_;
};
