#pragma once
// Moves a world from one store to another, row for row: from a SQLite file
// into a new PostgreSQL world and back. Ids, stock to the last bit of its
// double, texts and the cached parts' generations all arrive as they were;
// the target's own ids continue after the highest copied.

#include <string>

namespace server {

class WorldTransfer {
  public:
    // Copies the world at `from` into the world at `to`, which must hold no
    // player and no village yet (a new SQLite file is created). The source
    // is read in one snapshot and the target written in one transaction,
    // so a failure leaves the target as it was. `rows` counts what came
    // over; false with a reason in `error` (never a password).
    static bool copy(const std::string& from, const std::string& to, long& rows, std::string& error);
};

}  // namespace server
