#pragma once
// What the store needs to know about the running game without owning it:
// who the player is (which messages are in the inbox and which in the
// outbox) and what time it is on the server (the job and movement queries
// leave out what has already ended). The game manager owns both values and
// installs their sources; until it does, the store uses the values the game
// keeps in the settings ("player_id", "time_diff") on the engine's clock.

#include <cstdint>
#include <functional>

class StoreContext {
  public:
    // An empty function puts the settings fallback back.
    static void setPlayerIdSource(std::function<int()> source);
    static void setServerNowSource(std::function<int64_t()> source);

    static int playerId();
    // Seconds since the epoch on the server's clock.
    static int64_t serverNow();
};
