#pragma once
// The squares of the world map that carry a village, the player's and
// everybody else's, as the last world answer sent them. Single squares are
// looked up through an index; the world map reads its whole window in one
// range query over the same index.

#include <rapidjson/document.h>

#include <vector>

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
    // The villages whose squares lie within minX..maxX and minY..maxY, both
    // ends included: one a square (the one getVillageAt gives), ordered by x
    // and then y. An empty window gives none.
    static std::vector<MapItem> getVillagesIn(int minX, int minY, int maxX, int maxY);
};
