#pragma once
// Who plays on this device, how far the server's clock is from the
// device's, and how fast the server's world runs: the values that every
// floor of the client reads (the link's paths, the store's inbox, every
// countdown and every duration a dialog shows). They have one home, here,
// under the setting names they have always had ("player_id", "time_diff"),
// so that data folders of earlier runs keep working.
//
// The settings are the copy every reader sees. A write goes to them at once
// and is flushed; a read looks there each time, so whatever replaces the
// settings (a restart, a test) is seen by every reader alike. The player's
// id is also kept in the account file (DeviceAccount), from which settings
// that have lost it are filled again. Main thread only.

#include <cstdint>

class Session {
  public:
    // The server's id of this device's player; 0 while there is none. A
    // stored value that is not a positive 32-bit number is damage, not an
    // id, and reads as no player.
    static int playerId();
    static bool hasPlayer() { return playerId() != 0; }
    // Persists the id; 0 forgets the player.
    static void setPlayerId(int player);

    // The server's clock minus the device's, in seconds; 0 until an answer
    // carried the server's time.
    static int64_t timeDiff();
    static void setTimeDiff(int64_t seconds);
    // Seconds since the epoch on the server's clock: the engine's clock plus
    // the offset, saturated rather than wrapped should a damaged offset be
    // huge.
    static int64_t serverNow();

    // The speed of the server's world (rules/WorldSpeed.h), as the last
    // world or player state told it: 1 until one did, and after one from a
    // server that sends none. Kept in the settings, so that the dialogs of
    // a game started from the store show the world's times at once.
    static double worldSpeed();
    // A speed that is no speed (rules::worldSpeed) is kept as 1.
    static void setWorldSpeed(double speed);

    // The server's time (seconds since the epoch, its clock) at which the
    // stocks in the store were true: the "time" of the last player state.
    // The village screen counts the stocks on from there. 0 or less while
    // no state said when (none yet, or one from a server that sends no
    // time); the stocks then show as stored. Kept in the settings, so that
    // a restarted game counts on from the right moment.
    static int64_t stocksTime();
    static void setStocksTime(int64_t serverSeconds);
};
