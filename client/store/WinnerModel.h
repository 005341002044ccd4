#pragma once
// The winners of the ranking period that has ended, with their prize state,
// as the last player-state answer sent them ("winners").

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "store/Winner.h"

class WinnerModel {
  public:
    static void clearData();
    // Always empties the table; an array then gives one row per object
    // element in array order. Anything else (missing, null, an object) leaves
    // it empty. The "type" text is stored as 1 for "attack", 2 for "defend",
    // 3 for "raid" and 0 for anything else.
    static void insertWinners(const rapidjson::Value& array);

    // Every winner by type, then by points from the highest, each with the
    // title of its type.
    static std::vector<Winner> getWinners();

    // "Attackers", "Defenders", "Raiders" for types 1 to 3, else "".
    static std::string titleFor(int type);
};
