#pragma once
// The members that every player may see, shared by the world document and
// every player's state document: the map of all villages, all players and
// alliances with their population and points, and the winners board. The
// first three are taken from the context's cache while their generation
// has not changed: the map's moves with every change to a village on it,
// the players' and alliances' with their own changes and with a village's
// owner or population, never with a village's name.

#include "server/JsonOut.h"
#include "server/WorldContext.h"

namespace server {

class CommunityWriter {
  public:
    CommunityWriter(WorldContext& context, JsonOut& out) : context_(context), out_(out) {}

    void map();
    // "players" and "alliances" together: alliance figures are sums over
    // their members.
    void playersAndAlliances();
    void winners();

  private:
    void writeMap(JsonOut& out);
    void writePlayersAndAlliances(JsonOut& players, JsonOut& alliances);

    WorldContext& context_;
    JsonOut& out_;
};

}  // namespace server
