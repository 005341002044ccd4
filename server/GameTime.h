#pragma once
// The world's clock: seconds since the epoch from a source that tests may
// replace, never running backwards, and the world's speed, by which every
// game duration is divided and every hourly rate multiplied.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace server {

class GameTime {
  public:
    using Source = std::function<int64_t()>;

    // `source` empty: the system clock. `speed` below 0.001 counts as 1
    // (rules::worldSpeed).
    GameTime(Source source, double speed);

    // The current time; never earlier than a time it returned before.
    int64_t now() const;

    double speed() const { return speed_; }
    // Seconds a duration of `gameSeconds` takes in this world, rounded up
    // (rules::worldSeconds).
    int64_t scaled(int64_t gameSeconds) const;
    // Game seconds that `worldSeconds` of this world stand for
    // (rules::gameSeconds).
    int64_t unscaled(int64_t worldSeconds) const;

  private:
    Source source_;
    double speed_;
    mutable std::atomic<int64_t> last_{0};
};

// The 19-character date-time text "YYYY-MM-DD hh:mm:ss" of a time, in the
// local time zone, as the client reads it.
std::string timeText(int64_t time);

}  // namespace server
