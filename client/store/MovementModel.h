#pragma once
// Troops travelling between villages, as the last player-state answer sent
// them ("movements"). Movements that have arrived on the server clock are
// left out, and so are kinds 5 and above, which no screen shows.

#include <rapidjson/document.h>

#include <cstdint>
#include <vector>

#include "store/Movement.h"

class MovementModel {
  public:
    static void clearData();
    // An array replaces every row, one per object element in array order.
    // Anything else (missing, null, an object) keeps the stored movements.
    static void insertMovements(const rapidjson::Value& array);

    // Movements of kinds below 5 leaving the village, in table order, that
    // arrive now or later on the server clock (Session::serverNow()).
    static std::vector<Movement> getGoingMovements(int village);
    static std::vector<Movement> getGoingMovements(int village, int64_t serverNow);
    // The same for movements heading to the village.
    static std::vector<Movement> getCommingMovements(int village);
    static std::vector<Movement> getCommingMovements(int village, int64_t serverNow);
};
