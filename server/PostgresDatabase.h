#pragma once
// A connection to a world kept in a PostgreSQL database, which any number
// of server processes may share. Statements are written in SQLite's
// dialect and read here in PostgreSQL's (see dialect()); each is prepared
// on the server the first time it runs, with the types of its first
// values. Changes of different players run side by side; a player's own
// actions take turns on a lock of the player's, stock is written back
// under a lock of its village's row, and bringing the world up to the
// present has the world to itself (an exclusive lock that every change
// holds shared), so each due event is handled exactly once, whichever
// process gets to it first.

#include <libpq-fe.h>

#include <memory>
#include <set>
#include <string>

#include "server/Database.h"

namespace server {

class PostgresDatabase : public Database {
  public:
    // `location`: a "postgresql://" or "postgres://" URI, or libpq's
    // "key=value" settings after "postgresql:". What it leaves out comes
    // from the PG* environment variables, as for every libpq program.
    static std::unique_ptr<Database> open(const std::string& location, std::string& error);
    // The location without any password it carries.
    static std::string withoutPassword(const std::string& location);
    // The statement text in PostgreSQL's dialect: numbered parameters, the
    // column "end" quoted, INSERT OR IGNORE as ON CONFLICT DO NOTHING, and
    // the two-argument min() and max() as LEAST() and GREATEST().
    static std::string dialect(const char* sql, int& parameters);
    ~PostgresDatabase() override;

    Kind kind() const override { return Kind::PostgreSQL; }
    bool exec(const char* sql) override;
    int64_t lastInsertId() override;
    int changes() const override { return changes_; }

    bool beginChange() override;
    bool beginAdvance() override;
    bool beginRead() override;
    bool commit() override;
    void rollback() override;
    bool sharesWorld() const override { return true; }
    void lockPlayer(int player) override;
    void lockVillage(int village) override;
    void lock(Concern concern) override;

  protected:
    std::unique_ptr<Statement> prepare(const char* sql, bool kept) override;
    std::string lastError() const override { return lastError_; }

  private:
    explicit PostgresDatabase(PGconn* connection) : connection_(connection) {}
    friend class PostgresStatement;
    // Starts a transaction with `sql`, connecting again first when the
    // connection was lost.
    bool begin(const char* sql, bool changing, bool exclusive);
    // Takes in an answer: false (with the failure noted, `sql` naming what
    // failed) unless it carries rows or a completed command.
    bool accept(PGresult* result, const char* sql);
    void advisoryLock(int64_t key);
    void endTransaction();

    PGconn* connection_;
    // Counts connections made: statements prepared on an earlier one are
    // prepared again.
    int session_ = 1;
    int nextStatement_ = 0;
    int changes_ = 0;
    std::string lastError_;
    bool changing_ = false;
    bool exclusive_ = false;  // a transaction that has the world to itself needs no other lock
    std::set<int64_t> heldLocks_;
    std::set<int> lockedVillages_;
};

}  // namespace server
