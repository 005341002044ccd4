#pragma once
// Registering a player and claiming a prize of the winners board.

#include <string>

#include "server/WorldContext.h"

namespace server {

class AccountActions {
  public:
    explicit AccountActions(WorldContext& context) : context_(context) {}

    struct Registration {
        int player = 0;     // 0: refused
        std::string token;  // the player's new token, see Credentials
    };

    // A new player with one village near the map's centre; refused, with
    // the reason in the context's notice, when the name is not 4 to 25
    // characters of text once cleaned (server/PlayerNames.h) or is taken,
    // also by a name that differs only in case or form, or the code is not
    // acceptable. A taken name sent with the (non-empty) code it was
    // registered with is the same registration again: it answers that
    // player with a new token, and the old token stops working.
    Registration registerPlayer(const std::string& name, const std::string& code);
    bool claim(int player, const std::string& kind, int amount);

    static constexpr int kStartingGolds = 50;
    static constexpr int kStartingStock = 750;

  private:
    // The registration of `player` with a new token; refused when none
    // could be made.
    Registration withToken(int player);

    WorldContext& context_;
};

}  // namespace server
