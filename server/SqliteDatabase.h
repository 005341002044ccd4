#pragma once
// A connection to a world kept in one SQLite file, in WAL mode: one
// process owns the file, its writers take turns and readers work on
// snapshots beside them.

#include <sqlite3.h>

#include <memory>
#include <string>

#include "server/Database.h"

namespace server {

class SqliteDatabase : public Database {
  public:
    // Opens (creating when missing) the file, in WAL mode with a busy
    // time-out; null with a reason in `error` when that fails. Nothing
    // copies the write-ahead log back by itself: whoever writes calls
    // copyLog() and restartLog() once logPages() says the log has grown.
    static std::unique_ptr<Database> open(const std::string& path, std::string& error);
    ~SqliteDatabase() override;

    Kind kind() const override { return Kind::SQLite; }
    bool exec(const char* sql) override;
    int64_t lastInsertId() override;
    int changes() const override;

    bool beginChange() override { return exec("BEGIN IMMEDIATE"); }
    bool beginAdvance() override { return exec("BEGIN IMMEDIATE"); }
    bool beginRead() override { return exec("BEGIN"); }
    bool commit() override { return exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }

    int logPages() const override { return logPages_; }
    void copyLog() override;
    bool restartLog(std::chrono::microseconds wait) override;

  protected:
    std::unique_ptr<Statement> prepare(const char* sql, bool kept) override;
    std::string lastError() const override;

  private:
    explicit SqliteDatabase(sqlite3* handle) : handle_(handle) {}
    static int noteCommit(void* self, sqlite3* handle, const char* name, int pages);
    friend class SqliteStatement;

    sqlite3* handle_;
    int logPages_ = 0;
};

}  // namespace server
