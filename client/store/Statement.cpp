/*
 * Drives one compiled statement through binding, stepping, reading and rewinding. The handle
 * shares a Prepared with whoever else holds it and marks it in use from construction until
 * release. Each bind and step overwrites result_, which run and done then judge. Without a
 * Prepared, binds do nothing, steps return false and column reads give 0, empty text or NULL.
 */
#include "store/Statement.h"

#include <sqlite3.h>

#include <utility>

// Runs when the last shared owner lets go, so a Prepared still held elsewhere outlives the handle.
Statement::Prepared::~Prepared() { sqlite3_finalize(stmt); }

Statement::Statement(std::shared_ptr<Prepared> prepared) : prepared_(std::move(prepared)) {
    if (prepared_) prepared_->inUse = true;
}

Statement::~Statement() { release(); }

// Moving empties other.prepared_, so the source's destructor releases nothing and inUse stays set
// for the new handle.
Statement::Statement(Statement&& other) noexcept
    : prepared_(std::move(other.prepared_)), result_(other.result_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far must be given back before its pointer is overwritten, or its
        // inUse would stay true.
        release();
        prepared_ = std::move(other.prepared_);
        result_ = other.result_;
    }
    return *this;
}

// The rewind and the cleared bindings come before inUse drops, so the next user finds no old row
// or values. A second call returns at once.
void Statement::release() {
    if (!prepared_) return;
    sqlite3_reset(prepared_->stmt);
    sqlite3_clear_bindings(prepared_->stmt);
    prepared_->inUse = false;
    prepared_.reset();
}

Statement& Statement::bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }

Statement& Statement::bind(int index, int64_t value) {
    if (prepared_) result_ = sqlite3_bind_int64(prepared_->stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    if (prepared_) result_ = sqlite3_bind_double(prepared_->stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the text, so the caller's buffer may go.
    if (prepared_) {
        result_ = sqlite3_bind_text64(prepared_->stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                      SQLITE_UTF8);
    }
    return *this;
}

bool Statement::bindAll(const std::vector<SqlValue>& values) {
    if (!prepared_) return false;
    int index = 1;
    for (const SqlValue& value : values) {
        // The visit picks the bind overload by the value's type; checking after each one matters
        // because the next bind would overwrite a failure.
        std::visit([&](const auto& v) { bind(index, v); }, value);
        if (result_ != SQLITE_OK) return false;
        ++index;
    }
    return true;
}

bool Statement::step() {
    if (!prepared_) return false;
    result_ = sqlite3_step(prepared_->stmt);
    return result_ == SQLITE_ROW;
}

bool Statement::run() {
    if (!prepared_) return false;
    // Rows that the statement yields are discarded; the loop ends on SQLITE_DONE or an error.
    while (step()) {
    }
    // The reset leaves result_ alone, so the line below still judges the last step.
    sqlite3_reset(prepared_->stmt);
    return result_ == SQLITE_DONE;
}

bool Statement::done() const { return result_ == SQLITE_DONE; }

void Statement::reset() {
    if (prepared_) sqlite3_reset(prepared_->stmt);
}

int Statement::columnInt(int column) const {
    return prepared_ ? sqlite3_column_int(prepared_->stmt, column) : 0;
}

int64_t Statement::columnInt64(int column) const {
    return prepared_ ? sqlite3_column_int64(prepared_->stmt, column) : 0;
}

double Statement::columnDouble(int column) const {
    return prepared_ ? sqlite3_column_double(prepared_->stmt, column) : 0.0;
}

std::string Statement::columnText(int column) const {
    if (!prepared_) return {};
    const unsigned char* text = sqlite3_column_text(prepared_->stmt, column);
    if (!text) return {};
    // The size is asked for after the text, because fetching the text may convert the value and
    // change its byte count.
    int size = sqlite3_column_bytes(prepared_->stmt, column);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

bool Statement::columnIsNull(int column) const {
    return !prepared_ || sqlite3_column_type(prepared_->stmt, column) == SQLITE_NULL;
}
