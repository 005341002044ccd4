#pragma once
// The user and push ids the game reports to its server. On the desktop there
// is no push service: the user id is a random id made once per data folder
// and kept there, the push token is always empty. The ids reach the listener
// through the main queue, as they would from a platform service that answers
// later on another thread.

#include <functional>
#include <string>

namespace engine {

class PushClient {
  public:
    using Listener = std::function<void(const std::string& userId, const std::string& pushToken)>;

    static PushClient& instance();

    void setListener(Listener listener);

    // With an override (e.g. from --device-id) that is a valid id, uses it
    // and stores nothing. Otherwise reads "device-id" in the data folder, or
    // makes a new id and writes it there (mode 0600), replacing a damaged
    // file. Without a data folder the new id lasts for this run only.
    void init(const std::string& dataDir, const std::string& overrideId = "");

    // Posts the ids to the main queue; the listener hears them at the next
    // drain.
    void requestIds();

    const std::string& userId() const { return userId_; }

    // 32 lowercase hex digits from std::random_device.
    static std::string makeRandomId();
    static bool isStoredIdValid(const std::string& id);
    static bool isOverrideIdValid(const std::string& id);

  private:
    std::string loadOrCreate(const std::string& dataDir);

    Listener listener_;
    std::string userId_;
};

}  // namespace engine
