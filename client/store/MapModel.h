#pragma once
// The squares of the world map that carry a village, the player's and
// everybody else's, as the last world answer sent them. The world map asks
// for every square of its window, so the lookups go through an index.

#include <rapidjson/document.h>

#include "store/MapItem.h"

class MapModel {
  public:
    static void clearData();
    // An array replaces every row, one per object element in array order.
    // Anything else (the member missing, null, an object) keeps the stored
    // map: only the world answer carries it.
    static void insertMapItems(const rapidjson::Value& array);

    // The first village at the square; `ident` 0 and an empty name if none.
    static MapItem getVillageAt(int x, int y);
    // The first row with that village id; `ident` 0 if none.
    static MapItem getVillageById(int ident);
};
