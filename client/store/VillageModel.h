#pragma once
// The player's own villages with their coordinates, stock and capacities, as
// the last player-state answer sent them. The table is dropped and created
// anew on every import.

#include <rapidjson/document.h>

#include <vector>

#include "store/Village.h"

class VillageModel {
  public:
    // Drops the table and creates it again, empty.
    static void clearData();
    // Always empties the table; an array then gives one row per object
    // element in array order. Anything else (the member missing, null, an
    // object) leaves the table empty: every player state lists all villages.
    // Resources are floored to whole units; a name longer than 255 bytes is
    // cut at the last character boundary that fits.
    static void insertVillages(const rapidjson::Value& array);

    // All villages in the server's order.
    static std::vector<Village> getVillages();
    // The village with that id; `ident` 0 if none.
    static Village getVillage(int ident);
};
