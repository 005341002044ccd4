#pragma once
// Hears the device's ids from the push client and hands the user id to the
// game manager as the player code, which registration sends to the server.
// The ids may come at any time after start-up, even after registration; the
// push token is not used. One listener serves the whole process.

#include <string>

class PushIdListener {
  public:
    // Puts the one listener on the push client (again, if something replaced
    // it) and returns it.
    static PushIdListener& install();

    void onIdsAvailable(const std::string& userId, const std::string& pushToken);

  private:
    PushIdListener() = default;
};
