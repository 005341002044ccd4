#include "store/Database.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "store/Schema.h"

using engine::log;
using engine::LogLevel;

namespace {

constexpr const char* kTag = "store";
constexpr const char* kFileName = "save.db3";
constexpr const char* kMemory = ":memory:";
// Far above the number of distinct SQL texts the models use; only a bound
// against a caller that makes SQL texts without end.
constexpr size_t kMaxCached = 256;

bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

Database* Database::getInstance() {
    static Database instance;
    return &instance;
}

Database::~Database() { close(); }

sqlite3* Database::connect() {
    if (handle_) return handle_;
    std::string file = engine::FileUtils::instance().writablePath(kFileName);
    if (file.empty()) {
        log(LogLevel::Warning, kTag, "no data folder: the game's store lives in memory for this run");
        file = kMemory;
    }
    if (!open(file)) {
        if (file == kMemory || !open(kMemory)) return nullptr;
        log(LogLevel::Warning, kTag, "the game's store lives in memory for this run");
    }
    Health health = check();
    if (health == Health::Damaged) {
        rebuild(lastError_);
    } else if (health == Health::Unusable) {
        log(LogLevel::Error, kTag, path_ + " cannot be read (" + lastError_ + "); using memory for this run");
        closeHandle();
        if (!open(kMemory)) return nullptr;
    }
    if (!handle_) return nullptr;
    configure();
    prepareSchema();
    ++generation_;
    return handle_;
}

bool Database::open(const std::string& path) {
    sqlite3* handle = nullptr;
    // NOMUTEX: the store is used from the main thread only, so the connection
    // needs no lock of its own around every call.
    openResult_ = sqlite3_open_v2(path.c_str(), &handle,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (openResult_ != SQLITE_OK) {
        log(LogLevel::Error, kTag, "cannot open " + path + ": " + sqlite3_errstr(openResult_));
        sqlite3_close_v2(handle);
        return false;
    }
    handle_ = handle;
    path_ = path;
    return true;
}

// The first statement on a file is the check: SQLite opens any file without
// complaint and only the first read tells random bytes (SQLITE_NOTADB) or a
// cut-off file (SQLITE_CORRUPT) from a database.
Database::Health Database::check() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle_, "PRAGMA quick_check", -1, &stmt, nullptr);
    std::string answer;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            answer = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(handle_);
        return isDamage(rc) ? Health::Damaged : Health::Unusable;
    }
    if (answer != "ok") {
        lastError_ = "integrity check: " + answer;
        return Health::Damaged;
    }
    return Health::Good;
}

void Database::rebuild(std::string reason) {
    log(LogLevel::Warning, kTag, path_ + " is damaged (" + reason + "); it is removed and built anew");
    std::string path = path_;
    closeHandle();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::string file = path + suffix;
        if (std::remove(file.c_str()) != 0 && errno != ENOENT) {
            log(LogLevel::Error, kTag, "cannot remove " + file + ": " + std::strerror(errno));
        }
    }
    if (open(path) && check() == Health::Good) return;
    log(LogLevel::Error, kTag, "cannot build " + path + " anew; using memory for this run");
    closeHandle();
    open(kMemory);
}

// WAL with synchronous NORMAL: a commit costs one append to the log, and a
// crash loses at most the last transactions, which the next answer restores.
// The file belongs to this one connection, so it keeps its lock instead of
// taking and dropping a file lock around every read (most of the cost of a
// single-row lookup otherwise); WAL then needs no shared-memory file either.
void Database::configure() {
    sqlite3_rollback_hook(
        handle_, [](void* self) { ++static_cast<Database*>(self)->rollbacks_; }, this);
    exec("PRAGMA locking_mode=EXCLUSIVE");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
}

void Database::prepareSchema() {
    int version = -1;
    {
        Statement statement = query("PRAGMA user_version");
        if (statement.step()) version = statement.columnInt(0);
    }
    exec("BEGIN");
    if (version != schema::kVersion) {
        for (const char* table : schema::kTableNames)
            exec((std::string("DROP TABLE IF EXISTS ") + table).c_str());
        exec(("PRAGMA user_version = " + std::to_string(schema::kVersion)).c_str());
    }
    for (const char* sql : schema::kTables) exec(sql);
    for (const char* sql : schema::kIndexes) exec(sql);
    exec("COMMIT");
}

void Database::close() { closeHandle(); }

void Database::closeHandle() {
    cache_.clear();
    if (!handle_) return;
    // close_v2: a Statement still held somewhere keeps the connection alive
    // until it is finalized, instead of making the close fail.
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

int Database::exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(handle_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        lastError_ = message ? message : sqlite3_errstr(rc);
        engine::logOnce(LogLevel::Warning, kTag, lastError_ + " in: " + sql);
    }
    sqlite3_free(message);
    return rc;
}

void Database::noteFailedRows(const std::string& sql, int count) {
    recordError(sql);
    log(LogLevel::Warning, kTag, std::to_string(count) + " rows were left out: " + lastError_);
}

void Database::recordError(const std::string& sql) {
    lastError_ = handle_ ? sqlite3_errmsg(handle_) : "no connection";
    engine::logOnce(LogLevel::Warning, kTag, lastError_ + " in: " + sql.substr(0, 200));
}

int Database::execute(const std::string& sql, const std::vector<SqlValue>& values) {
    Statement statement = query(sql, values);
    if (!statement) return handle_ ? sqlite3_errcode(handle_) : SQLITE_CANTOPEN;
    if (!statement.run()) {
        recordError(sql);
        return statement.result();
    }
    return SQLITE_OK;
}

Statement Database::query(const std::string& sql, const std::vector<SqlValue>& values) {
    if (!connect()) return {};
    auto cached = cache_.find(sql);
    if (cached != cache_.end() && !cached->second->inUse) {
        Statement statement(cached->second);
        if (!statement.bindAll(values)) {
            recordError(sql);
            return {};
        }
        return statement;
    }
    // A text in use further up the call stack gets a statement of its own.
    bool keep = cached == cache_.end() && cache_.size() < kMaxCached;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(handle_, sql.c_str(), static_cast<int>(sql.size() + 1),
                                keep ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        if (rc == SQLITE_OK)
            lastError_ = "no statement in: " + sql.substr(0, 200);
        else
            recordError(sql);
        sqlite3_finalize(stmt);
        return {};
    }
    auto prepared = std::make_shared<Statement::Prepared>(stmt);
    if (keep) cache_.emplace(sql, prepared);
    Statement statement(std::move(prepared));
    if (!statement.bindAll(values)) {
        recordError(sql);
        return {};
    }
    return statement;
}

std::string Database::cleanUp(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c == '^') c = '\'';
    }
    return result;
}

bool Database::beginTransaction() { return execute("BEGIN") == SQLITE_OK; }

bool Database::commitTransaction() {
    if (execute("COMMIT") == SQLITE_OK) return true;
    if (inTransaction()) execute("ROLLBACK");
    return false;
}

bool Database::rollbackTransaction() { return execute("ROLLBACK") == SQLITE_OK; }

int64_t Database::revision() {
    if (!connect()) return rollbacks_;
    return sqlite3_total_changes64(handle_) + rollbacks_;
}

bool Database::inTransaction() { return connect() && sqlite3_get_autocommit(handle_) == 0; }

Database::Batch::Batch() {
    Database* db = getInstance();
    if (!db->inTransaction()) owns_ = db->beginTransaction();
}

Database::Batch::~Batch() {
    if (owns_) getInstance()->commitTransaction();
}
