#pragma once
// The running construction and training jobs, as the last player-state
// answer sent them ("queue"). Jobs whose end has passed on the server clock
// are left out, so a screen that reads again between downloads no longer
// shows them.

#include <rapidjson/document.h>

#include <cstdint>
#include <vector>

#include "store/Queue.h"

class QueueModel {
  public:
    static void clearData();
    // Always empties the table; an array then gives one row per object
    // element in array order. Anything else (missing, null, an object)
    // leaves it empty. Start and end are kept as the server's texts.
    static void insertQueue(const rapidjson::Value& array);

    // The village's jobs of one kind (0 outer ring, 1 centre, 2 training) in
    // table order that end now or later on the server clock
    // (Session::serverNow()); an end text that is not a date-time
    // (shorter than 19 characters) counts as ended.
    static std::vector<Queue> getQueueIn(int village, int type);
    // The same against a given server time.
    static std::vector<Queue> getQueueIn(int village, int type, int64_t serverNow);
};
