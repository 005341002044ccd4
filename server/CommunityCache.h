#pragma once
// The parts of the documents that are the same for every player (all
// players, all alliances, the map), kept as written JSON for as long as the
// generation each was written at stays the world's, so that a state
// document copies them instead of writing them anew for every request.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace server {

class CommunityCache {
  public:
    using Text = std::shared_ptr<const std::string>;

    // The text stored under `name` for `generation`, null when none is.
    Text find(const std::string& name, int64_t generation) const;
    void store(const std::string& name, int64_t generation, Text text);

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<int64_t, Text>> entries_;
};

}  // namespace server
