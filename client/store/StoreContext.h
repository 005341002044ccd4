#pragma once
// What the store needs to know about the running game without owning it:
// who the player is (which messages are in the inbox and which in the
// outbox) and what time it is on the server (the job and movement queries
// leave out what has already ended). Both come from the session
// (util/Session.h), the one place the whole client reads them from.

#include <cstdint>

class StoreContext {
  public:
    // 0 while the device has no player.
    static int playerId();
    // Seconds since the epoch on the server's clock.
    static int64_t serverNow();
};
