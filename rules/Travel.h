#pragma once
// How long troops and carts take between two map squares. The client's
// countdowns and the server's arrival times come from this one function,
// computed in single precision exactly as the screens do, so that an arrival
// happens when the countdown shows it.

#include <cmath>

namespace rules {

// Carts carrying resources between villages travel at this speed.
inline constexpr int kTradeSpeed = 15;

// Seconds from (ax, ay) to (bx, by) at `speed` squares per hour: the
// whole-number distances dx and dy, the straight distance √(dx² + dy²) in
// float, then ceil(distance / speed × 3600 / 3). (0, 0) to (3, 4) at speed
// 15 takes 400 s, at speed 6 1000 s. A speed below 1 counts as 1, so a
// damaged catalog slows troops down rather than dividing by zero.
inline int travelSeconds(float ax, float ay, float bx, float by, int speed) {
    const long long dx = static_cast<long long>(std::fabs(ax - bx));
    const long long dy = static_cast<long long>(std::fabs(ay - by));
    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    const int squaresPerHour = speed < 1 ? 1 : speed;
    return static_cast<int>(std::ceil((distance / squaresPerHour) * 3600 / 3));
}

}  // namespace rules
