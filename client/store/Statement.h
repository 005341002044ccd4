#pragma once
// One prepared SQLite statement, held the RAII way. Models bind the values
// of a row, step through the result and read columns by index; when the
// handle goes away the statement is reset, its bindings cleared and, unless
// the database keeps it for reuse, finalized. Column reads copy: nothing a
// model returns points into SQLite.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3_stmt;

// A value bound to a statement parameter: an integer, a decimal or a text.
using SqlValue = std::variant<int64_t, double, std::string>;

class Statement {
  public:
    // The compiled statement behind a handle. Database keeps some of them for
    // reuse; `inUse` tells it whether a handle is out, so that a nested use of
    // the same SQL gets a fresh statement instead of resetting a live one.
    struct Prepared {
        explicit Prepared(sqlite3_stmt* compiled) : stmt(compiled) {}
        ~Prepared();
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;

        sqlite3_stmt* stmt;
        bool inUse = false;
    };

    Statement() = default;
    explicit Statement(std::shared_ptr<Prepared> prepared);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return prepared_ != nullptr; }
    explicit operator bool() const { return valid(); }

    // Parameters count from 1, as in SQL. On an invalid statement these do
    // nothing; a failed bind shows in result().
    Statement& bind(int index, int value);
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    // Binds the values to the parameters 1, 2, ... in order; false when one fails.
    bool bindAll(const std::vector<SqlValue>& values);

    // Steps once: true when a row is ready to be read, false at the end or on
    // an error (result() tells which).
    bool step();
    // Steps a write to its end and rewinds it for the next row's bindings;
    // false when it failed (result() holds the SQLite code).
    bool run();
    // Rewinds to before the first row; the bindings stay.
    void reset();
    int result() const { return result_; }
    // True once step() has gone past the last row without an error.
    bool done() const;

    int columnInt(int column) const;
    int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    // The text of a column, embedded zero bytes included; "" for NULL.
    std::string columnText(int column) const;
    bool columnIsNull(int column) const;

  private:
    void release();

    std::shared_ptr<Prepared> prepared_;
    int result_ = 0;
};
