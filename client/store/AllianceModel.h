#pragma once
// Every alliance of the world, as the last player-state or world answer sent
// them ("alliances"; the later answer wins).

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "store/Alliance.h"

class AllianceModel {
  public:
    static void clearData();
    // Always empties the table; an array then gives one row per object
    // element in array order. Anything else (missing, null, an object) leaves
    // it empty. Ranking values the server does not send are stored as 0;
    // invited is 0.
    static void insertAlliances(const rapidjson::Value& array);

    // The alliance with that id; `ident` 0 and empty texts if none.
    static Alliance getAlliance(int ident);
    // Every alliance ordered by a column: ident, founder, name, population,
    // attacking, defending or robbing. Any other name orders by ident (it is
    // never put into the SQL). Equal values keep the table order.
    static std::vector<Alliance> getAlliances(const std::string& column, bool ascending);
    // Descending.
    static std::vector<Alliance> getAlliances(const std::string& column);
    // By ascending id.
    static std::vector<Alliance> getAlliances();
};
