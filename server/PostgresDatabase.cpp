/*
 * Runs statements written in SQLite's dialect on a PostgreSQL connection and tracks the
 * transaction they run in. A PostgresStatement translates its text once, keeps bound values as
 * text and sends them on run() or the first step(); rows are then read from the libpq result it
 * owns. Answers other than ROLLBACK's go through accept(), which records the error and tells
 * conflicts from other failures. begin() reconnects if needed, clears the lock bookkeeping and
 * sets the transaction's mode. The lock methods do nothing outside a changing transaction, so they
 * must follow beginChange().
 */
#include "server/PostgresDatabase.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "server/ServerLog.h"

namespace server {

namespace {

// Advisory lock keys: a space of the world's own in the high half, what is
// locked in the low half.
constexpr int64_t kLockSpace = 0x41524B00;
// The kind is added to the high half of the key, so a player and a concern with the same number
// take different locks.
enum LockKind { kWorldLock = 0, kPlayerLock = 1, kConcernLock = 2 };
// Player 7 gives 0x41524B01 in the high half and 7 in the low half. Going through uint32_t keeps a
// negative id from spreading its sign bits over the high half.
int64_t lockKey(LockKind kind, int id) {
    return ((kLockSpace + kind) << 32) | static_cast<int64_t>(static_cast<uint32_t>(id));
}

// PostgreSQL's types of the values bound, so that a parameter compared with
// a literal never falls back to a narrower type than the value needs.
constexpr Oid kInt8 = 20;
constexpr Oid kText = 25;
constexpr Oid kFloat8 = 701;

// The cast matters: isalnum is undefined for a negative char, which a byte of UTF-8 text can be.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Matches whole words and exact case: "end" is found in "start, end" but not in "period_end" or
// "END". Reading sql[at + length] stays within the string because the comparison before it has
// matched that far.
bool wordAt(const char* sql, size_t at, const char* word) {
    size_t length = std::strlen(word);
    return std::strncmp(sql + at, word, length) == 0 && (at == 0 || !isWordChar(sql[at - 1])) &&
           !isWordChar(sql[at + length]);
}

// The position just after the parenthesis that closes the one at `open`,
// and whether a comma stands at its own depth.
size_t closing(const char* sql, size_t open, bool& comma) {
    int depth = 0;
    comma = false;
    for (size_t at = open; sql[at]; ++at) {
        if (sql[at] == '\'') {
            // Text in quotes is skipped, so a comma or parenthesis inside a literal does not
            // count.
            for (++at; sql[at] && sql[at] != '\''; ++at) {
            }
            // An unclosed literal leaves `at` on the terminator; returning here keeps the outer
            // loop from stepping past it.
            if (!sql[at]) return at;
        } else if (sql[at] == '(') {
            ++depth;
        } else if (sql[at] == ')') {
            if (--depth == 0) return at + 1;
        } else if (sql[at] == ',' && depth == 1) {
            // Depth 1 is the argument list itself: "(a, 0)" sets comma, while "(coalesce(a, 0))"
            // does not, as its comma stands at depth 2.
            comma = true;
        }
    }
    return std::strlen(sql);
}

// Only the primary message: libpq's detail lines may quote the values of a
// row, which have no place in the log.
std::string messageOf(PGresult* result, PGconn* connection) {
    // Without a result, or without a primary field in it, the connection's own message is used, as
    // when connecting fails.
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string message = primary ? primary : PQerrorMessage(connection);
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
    return message;
}

// Takes the place of libpq's default processor, which prints notices to stderr.
void ignoreNotice(void*, const char*) {}

std::string numberText(int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room.
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string numberText(double value) {
    // to_chars writes the shortest text that reads back as the same double, whatever the locale,
    // so no precision is lost on the way to the server.
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

}  // namespace

// One statement with its values and its latest result. A kept one is prepared on the server under
// a name and run by that name; one that is not kept is sent whole on each run.
class PostgresStatement : public Statement {
  public:
    PostgresStatement(PostgresDatabase& database, const char* sql, bool kept)
        : database_(database), sql_(sql), kept_(kept) {
        // Done in the body because parameters_ is declared after text_: set from the initializer
        // list, the count would be overwritten by its own initializer.
        text_ = PostgresDatabase::dialect(sql, parameters_);
        values_.resize(static_cast<size_t>(parameters_));
        bound_.resize(values_.size());
        types_.resize(values_.size());
    }
    ~PostgresStatement() override { PQclear(result_); }

    void bind(int index, int64_t value) override { set(index, numberText(value), kInt8); }
    void bind(int index, double value) override { set(index, numberText(value), kFloat8); }
    void bind(int index, std::string_view value) override { set(index, std::string(value), kText); }

    // Executes when there is no result yet, then moves one row on; row_ starts at -1, so the first
    // call lands on row 0. After a run() it walks that run's rows without executing again.
    bool step() override {
        if (!result_ && !execute()) return false;
        return ++row_ < PQntuples(result_);
    }

    bool run() override { return execute(); }

    int64_t int64(int column) const override {
        const char* value = cell(column);
        if (!value) return 0;
        if (value[0] == 't' && !value[1]) return 1;  // a boolean
        char* end = nullptr;
        // strtoll stops at the first character that is not part of a whole number. "12.7" is read
        // again as a real and cut to 12; "1e+06" would otherwise give 1 instead of 1000000.
        long long number = std::strtoll(value, &end, 10);
        // A real number, as sums and the stock columns are written.
        if (*end == '.' || *end == 'e' || *end == 'E')
            return static_cast<int64_t>(std::strtod(value, nullptr));
        return number;
    }
    int integer(int column) const override { return static_cast<int>(int64(column)); }
    double real(int column) const override {
        const char* value = cell(column);
        if (!value) return 0;
        if (value[0] == 't' && !value[1]) return 1;
        return std::strtod(value, nullptr);
    }
    std::string text(int column) const override {
        const char* value = cell(column);
        return value ? std::string(value, static_cast<size_t>(PQgetlength(result_, row_, column)))
                     : std::string();
    }

    // The old values stay in values_ but count as unbound, so a parameter not bound again is sent
    // as NULL.
    void reset() override {
        PQclear(result_);
        result_ = nullptr;
        row_ = -1;
        std::fill(bound_.begin(), bound_.end(), false);
    }

  private:
    void set(int index, std::string value, Oid type) {
        // Indexes count from 1, as in SQLite; one outside the statement's parameters is ignored.
        if (index < 1 || index > parameters_) return;
        values_[index - 1] = std::move(value);
        bound_[index - 1] = true;
        // The types are fixed by the first successful preparation. Later values go as text and are
        // read by the server as those types, also when the statement is prepared again after a
        // reconnection.
        if (preparedIn_ == 0) types_[index - 1] = type;
    }

    // Null stands for SQL NULL as well as for no current row or a column out of range, which the
    // readers turn into 0 or empty text. The pointer belongs to result_ and dies with it.
    const char* cell(int column) const {
        if (!result_ || row_ < 0 || row_ >= PQntuples(result_) || column < 0 ||
            column >= PQnfields(result_) || PQgetisnull(result_, row_, column))
            return nullptr;
        return PQgetvalue(result_, row_, column);
    }

    bool execute() {
        PQclear(result_);
        result_ = nullptr;
        row_ = -1;
        std::vector<const char*> values(values_.size());
        // The pointers lead into values_, which must not change until the call below returns. An
        // unbound parameter becomes a null pointer, which libpq sends as NULL.
        for (size_t index = 0; index < values_.size(); ++index)
            values[index] = bound_[index] ? values_[index].c_str() : nullptr;
        PGconn* connection = database_.connection_;
        PGresult* result = nullptr;
        if (!kept_) {
            result = PQexecParams(connection, text_.c_str(), parameters_, types_.data(), values.data(),
                                  nullptr, nullptr, 0);
        } else {
            // A prepared statement lives in its server session, so a new connection means
            // preparing again. The counter is not restarted, which keeps names distinct within a
            // session.
            if (preparedIn_ != database_.session_) {
                name_ = "s" + std::to_string(++database_.nextStatement_);
                PGresult* prepared =
                    PQprepare(connection, name_.c_str(), text_.c_str(), parameters_, types_.data());
                bool ok = database_.accept(prepared, sql_.c_str());
                PQclear(prepared);
                if (!ok) return false;
                // Set after success, so a failed preparation is tried again on the next execution.
                preparedIn_ = database_.session_;
            }
            result =
                PQexecPrepared(connection, name_.c_str(), parameters_, values.data(), nullptr, nullptr, 0);
        }
        if (!database_.accept(result, sql_.c_str())) {
            PQclear(result);
            return false;
        }
        result_ = result;
        // The count comes as text and is empty for commands that affect no rows, such as BEGIN,
        // which counts as 0.
        const char* changed = PQcmdTuples(result_);
        database_.changes_ = changed && *changed ? std::atoi(changed) : 0;
        return true;
    }

    PostgresDatabase& database_;
    // The text before translation, which is what failures are reported with.
    std::string sql_;
    std::string text_;
    bool kept_;
    int parameters_ = 0;
    std::vector<std::string> values_;
    std::vector<bool> bound_;
    std::vector<Oid> types_;
    std::string name_;
    // The session that holds the prepared statement; 0 means none yet, as sessions count from 1.
    int preparedIn_ = 0;
    PGresult* result_ = nullptr;
    int row_ = -1;
};

std::unique_ptr<Database> PostgresDatabase::open(const std::string& location, std::string& error) {
    // A URI goes to libpq whole; "postgresql:" before key=value settings
    // only names the kind of store.
    std::string settings = location;
    // Cuts up to the first colon: "postgresql:host=a" becomes "host=a". With no colon, npos + 1
    // wraps to 0 and the text is kept whole.
    if (settings.rfind("://") == std::string::npos) settings = settings.substr(settings.find(':') + 1);
    PGconn* connection = PQconnectdb(settings.c_str());
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        // The message is read from the connection, so this comes before PQfinish.
        error = "cannot connect to " + withoutPassword(location) + ": " + messageOf(nullptr, connection);
        PQfinish(connection);
        return nullptr;
    }
    PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
    // From here the object owns the connection, and the early return below closes it through the
    // destructor.
    std::unique_ptr<PostgresDatabase> database(new PostgresDatabase(connection));
    // libpq gives the version as one number, major times 10000 plus minor: 12.4 is 120004 and
    // falls short.
    if (PQserverVersion(connection) < 130000) {
        error = withoutPassword(location) + " runs PostgreSQL older than 13";
        return nullptr;
    }
    return database;
}

std::string PostgresDatabase::withoutPassword(const std::string& location) {
    std::string shown = location;
    size_t scheme = shown.find("://");
    if (scheme != std::string::npos) {
        size_t start = scheme + 3;
        size_t end = shown.find_first_of("/?", start);
        // The last @ before the path or query ends the credentials, so an @ within the password is
        // removed along with it.
        size_t at = shown.rfind('@', end == std::string::npos ? std::string::npos : end);
        if (at != std::string::npos && at >= start) {
            size_t colon = shown.find(':', start);
            // "user:pw@host" becomes "user@host". A colon after the @ belongs to the port and is
            // left alone.
            if (colon < at) shown.erase(colon, at - colon);
        }
    }
    // password=… as a query parameter or a key=value setting.
    for (size_t found = shown.find("password="); found != std::string::npos;
         found = shown.find("password=", found)) {
        // The word must begin a setting, so a longer key that merely ends in "password=" is not
        // touched.
        bool starts = found == 0 || shown[found - 1] == '?' || shown[found - 1] == '&' ||
                      std::isspace(static_cast<unsigned char>(shown[found - 1])) || shown[found - 1] == ':';
        if (!starts) {
            found += 9;
            continue;
        }
        size_t end = shown.find_first_of("& ", found);
        shown.erase(found + 9, (end == std::string::npos ? shown.size() : end) - found - 9);
        shown.insert(found + 9, "***");
        // Moves past "password=" (9) and the asterisks (3), so the search does not find the same
        // setting again.
        found += 12;
    }
    return shown;
}

std::string PostgresDatabase::dialect(const char* sql, int& parameters) {
    std::string out;
    parameters = 0;
    bool ignoring = false;
    size_t length = std::strlen(sql);
    for (size_t at = 0; at < length;) {
        char c = sql[at];
        if (c == '\'') {
            size_t end = at + 1;
            while (end < length && sql[end] != '\'') ++end;
            // Literals are copied untouched, so a question mark or "end" inside one is not
            // translated. The min leaves out the terminator when the quote is never closed.
            out.append(sql + at, std::min(end + 1, length) - at);
            at = end + 1;
        } else if (c == '?') {
            size_t digits = at + 1;
            while (std::isdigit(static_cast<unsigned char>(sql[digits]))) ++digits;
            // A bare ? takes the number after the highest so far, as in SQLite: "?, ?1, ?" becomes
            // "$1, $1, $2".
            int number = digits > at + 1 ? std::atoi(sql + at + 1) : parameters + 1;
            parameters = std::max(parameters, number);
            out += "$" + std::to_string(number);
            at = digits;
        } else if (wordAt(sql, at, "end")) {
            out += "\"end\"";
            at += 3;
        } else if (wordAt(sql, at, "INSERT OR IGNORE")) {
            out += "INSERT";
            ignoring = true;
            at += 16;
        } else if ((wordAt(sql, at, "min") || wordAt(sql, at, "max")) && sql[at + 3] == '(') {
            bool comma = false;
            closing(sql, at + 3, comma);
            // The second letter tells min from max. Just the name is replaced here; the arguments
            // go through the loop, so parameters and nested calls in them are translated too.
            out += comma ? (sql[at + 1] == 'i' ? "LEAST" : "GREATEST") : std::string(sql + at, 3);
            at += 3;
        } else {
            out += c;
            ++at;
        }
    }
    // The clause has to follow the inserted values, so it waits until the whole text is copied.
    if (ignoring) out += " ON CONFLICT DO NOTHING";
    return out;
}

PostgresDatabase::~PostgresDatabase() {
    // Statements hold a reference to this object, so they are dropped while it and its connection
    // still stand.
    dropStatements();
    PQfinish(connection_);
}

std::unique_ptr<Statement> PostgresDatabase::prepare(const char* sql, bool kept) {
    return std::make_unique<PostgresStatement>(*this, sql, kept);
}

bool PostgresDatabase::accept(PGresult* result, const char* sql) {
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string code = state ? state : "";
    lastError_ = messageOf(result, connection_);
    // 40001 is a serialization failure and 40P01 a deadlock: the transaction lost to another one,
    // and running it again may succeed.
    if (code == "40001" || code == "40P01") noteConflict();
    // Everything after a failure in a transaction fails the same way until
    // it ends: the first failure is the one worth a line in the log.
    if (code == "25P02") {
        markFailed();
    } else {
        noteFailure(sql);
    }
    return false;
}

bool PostgresDatabase::exec(const char* sql) {
    PGresult* result = PQexec(connection_, sql);
    bool ok = accept(result, sql);
    PQclear(result);
    return ok;
}

int64_t PostgresDatabase::lastInsertId() {
    // lastval() is kept per session, so inserts by other connections do not disturb it. `this->`
    // is needed because the local variable hides the method's name.
    Query query = this->query("SELECT lastval()");
    return query.step() ? query.int64(0) : 0;
}

bool PostgresDatabase::begin(const char* sql, bool changing, bool exclusive) {
    if (PQstatus(connection_) != CONNECTION_OK) {
        PQreset(connection_);
        if (PQstatus(connection_) != CONNECTION_OK) {
            lastError_ = messageOf(nullptr, connection_);
            noteFailure("connecting again");
            return false;
        }
        // Makes kept statements see that their preparation went with the old connection.
        ++session_;
    }
    // A transaction cut off by a lost connection may have left locks recorded that the server has
    // since released; kept here, they would make the lock methods skip real locking.
    endTransaction();
    changing_ = changing;
    exclusive_ = exclusive;
    return exec(sql);
}

bool PostgresDatabase::beginChange() {
    // The key is written into the text because two commands in one string cannot take bound
    // parameters. PQexec answers with the last command's result, so success means the lock is
    // held.
    static const std::string begin =
        "BEGIN; SELECT pg_advisory_xact_lock_shared(" + numberText(lockKey(kWorldLock, 0)) + ")";
    return this->begin(begin.c_str(), true, false);
}

bool PostgresDatabase::beginAdvance() {
    // The same key as in beginChange(), without which the two would not exclude each other.
    static const std::string begin =
        "BEGIN; SELECT pg_advisory_xact_lock(" + numberText(lockKey(kWorldLock, 0)) + ")";
    return this->begin(begin.c_str(), true, true);
}

bool PostgresDatabase::beginRead() {
    // Repeatable read gives the transaction's queries one snapshot, so they agree with each other
    // while others commit.
    return begin("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY", false, false);
}

bool PostgresDatabase::commit() {
    PGresult* result = PQexec(connection_, "COMMIT");
    bool ok = accept(result, "COMMIT");
    // A transaction that failed is rolled back by COMMIT, which says so in
    // its command tag rather than as an error.
    if (ok && std::strcmp(PQcmdStatus(result), "COMMIT") != 0) {
        lastError_ = "the transaction was rolled back";
        noteFailure("COMMIT");
        ok = false;
    }
    PQclear(result);
    endTransaction();
    return ok;
}

// The answer is not looked at: the lock bookkeeping is cleared whatever it was.
void PostgresDatabase::rollback() {
    PGresult* result = PQexec(connection_, "ROLLBACK");
    PQclear(result);
    endTransaction();
}

void PostgresDatabase::endTransaction() {
    changing_ = false;
    exclusive_ = false;
    heldLocks_.clear();
    lockedVillages_.clear();
}

void PostgresDatabase::advisoryLock(int64_t key) {
    // The insert comes last in the test, so a key is recorded just when it is about to be locked;
    // a second request in the same transaction then costs no query.
    if (!changing_ || exclusive_ || !heldLocks_.insert(key).second) return;
    query("SELECT pg_advisory_xact_lock(?)").bind(1, key).run();
}

void PostgresDatabase::lockPlayer(int player) { advisoryLock(lockKey(kPlayerLock, player)); }

void PostgresDatabase::lock(Concern concern) {
    advisoryLock(lockKey(kConcernLock, static_cast<int>(concern)));
}

// The row stays locked until the transaction ends, so stock read after this call cannot be changed
// by another transaction before this one writes it.
void PostgresDatabase::lockVillage(int village) {
    if (!changing_ || exclusive_ || !lockedVillages_.insert(village).second) return;
    query("SELECT 1 FROM villages WHERE id = ? FOR UPDATE").bind(1, village).run();
}

}  // namespace server
