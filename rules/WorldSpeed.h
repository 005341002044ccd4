#pragma once
// The speed of a world (`ardenmark-server --speed X`): every game duration
// of the rules is divided by it and every hourly rate multiplied by it. The
// server's clock schedules its jobs and arrivals through these, and the
// client's dialogs show their times and rates through the same functions
// with the speed the server sent, so that a construction the dialog shows
// as 0:00:02 ends two seconds after it was ordered.
//
//   Wire        kSpeedMember
//   Speed       kSlowestSpeed, worldSpeed
//   Durations   worldSeconds, gameSeconds
//   Rates       worldRate

#include <cstdint>
#include <limits>

#include "rules/Saturate.h"

namespace rules {

// The top-level member of the world and player state documents that
// carries the speed, on both sides of the wire. A document without it
// comes from a world that runs at speed 1.
inline constexpr const char* kSpeedMember = "speed";

// Slower than this is no speed a world runs at: such a value (0, a
// negative one, NaN) is damage and counts as 1, as a missing one does, and
// so does an infinite one, which no document could carry.
inline constexpr double kSlowestSpeed = 0.001;

constexpr double worldSpeed(double speed) {
    return speed >= kSlowestSpeed && speed < std::numeric_limits<double>::infinity() ? speed : 1;
}

// The seconds a duration of `gameSeconds` takes in a world of `speed`,
// rounded up so that no job of the rules ends at once: 320 s at 200 take
// 2 s (1.6 rounded up), 300 s at 10 take 30 s, 320 s at 0.5 take 640 s.
// Nothing or less takes 0 s; a duration past the int64 range saturates.
constexpr int64_t worldSeconds(int64_t gameSeconds, double speed) {
    if (gameSeconds <= 0) return 0;
    return ceilToInt64(static_cast<double>(gameSeconds) / worldSpeed(speed));
}

// The other way round: the game seconds that `worldSeconds` of a world of
// `speed` stand for, rounded up (what speeding up the time left costs).
constexpr int64_t gameSeconds(int64_t worldSeconds, double speed) {
    if (worldSeconds <= 0) return 0;
    return ceilToInt64(static_cast<double>(worldSeconds) * worldSpeed(speed));
}

// An hourly rate of the rules (a field's yield, what a village eats) as
// the world's rate per hour, cut toward zero: 12 at 200 make 2400, 5 at
// 0.5 make 2, -5 at 0.5 make -2. Saturates at the ends of the int range.
constexpr int worldRate(int gameRate, double speed) {
    return saturate(static_cast<double>(gameRate) * worldSpeed(speed));
}

}  // namespace rules
