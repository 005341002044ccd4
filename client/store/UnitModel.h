#pragma once
// The catalog of unit types, read from the asset `units.json` into memory at
// first use and kept for the life of the process. Its numbers are JSON
// integers; a member of another type (a text, a decimal, a number beyond 32
// bits) counts as missing and reads as 0.

#include <vector>

#include "store/Unit.h"

class UnitModel {
  public:
    // Created, and the catalog loaded, on the first call.
    static UnitModel* Instance();

    // Reads `units.json` again, replacing the catalog; a missing or
    // unparsable file, or one that is not an array, leaves it empty.
    // Elements that are not objects are skipped.
    void reload();

    // The whole catalog in file order.
    std::vector<Unit> getUnits() const { return units_; }
    // The first unit with that id; `ident` 0 and an empty name if none.
    Unit getUnitById(int ident) const;

  private:
    UnitModel() = default;

    std::vector<Unit> units_;
};
