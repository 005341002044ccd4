#pragma once
// The open alliance invitations and join requests that concern the player,
// as the last player-state answer sent them ("requests").

#include <rapidjson/document.h>

#include <vector>

#include "store/Request.h"

class RequestModel {
  public:
    static void clearData();
    // Always empties the table; an array then gives one row per object
    // element in array order. Anything else (missing, null, an object) leaves
    // it empty.
    static void insertRequests(const rapidjson::Value& array);

    // Players' requests to join (invite 0), in table order.
    static std::vector<Request> getRequests();
    // Alliances' invitations (invite 1), in table order.
    static std::vector<Request> getInvitations();
};
