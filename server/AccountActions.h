#pragma once
// Registering a player and claiming a prize of the winners board.

#include <string>

#include "server/WorldContext.h"

namespace server {

class AccountActions {
  public:
    explicit AccountActions(WorldContext& context) : context_(context) {}

    // A new player with one village near the map's centre; 0 when the name
    // is not 4 to 25 bytes of text or is taken (exact match), or the code
    // is not acceptable. A taken name with the code it was registered with
    // answers that player again and changes nothing.
    int registerPlayer(const std::string& name, const std::string& code);
    bool claim(int player, const std::string& kind, int amount);

    static constexpr int kStartingGolds = 50;
    static constexpr int kStartingStock = 750;

  private:
    WorldContext& context_;
};

}  // namespace server
