#pragma once
// A player's full state document, as the client imports it: the player's
// villages with their stocks at the request's time, buildings, running
// jobs, researches, the armies the player owns or hosts, the movements
// from, to or of the player, mail, reports, alliance requests, every player
// and alliance, the winners board and the account values; with the map
// when an action changed it, and the world's speed. Nothing of another
// player is written beyond what every player may see.

#include <string>
#include <string_view>

#include "server/JsonOut.h"
#include "server/WorldContext.h"

namespace server {

class StateDocument {
  public:
    StateDocument(WorldContext& context, int player) : context_(context), player_(player) {}

    // With the map when `withMap`, and with `notice` (the reason the
    // request's action was refused) unless it is empty.
    std::string write(bool withMap, std::string_view notice = {});

    // The world's speed as a member (rules::kSpeedMember), which the world
    // document carries as well.
    static void writeSpeed(JsonOut& out, const GameTime& time);

  private:
    void villages();
    void buildings();
    void queue();
    void researches();
    void armies();
    void movements();
    void messages();
    void reports();
    void requests();
    void account();

    WorldContext& context_;
    int player_;
    JsonOut out_;
};

}  // namespace server
