#pragma once
// How long troops and carts take between two map squares. The client's
// countdowns and the server's arrival times come from this one function,
// computed in single precision exactly as the screens do, so that an arrival
// happens when the countdown shows it.

#include <climits>
#include <cmath>

#include "rules/Saturate.h"

namespace rules {

// Carts carrying resources between villages travel at this speed.
inline constexpr int kTradeSpeed = 15;

namespace detail {

// The whole squares between two coordinates, at most INT_MAX, so that
// dx² + dy² stays within 64 bits even between the two ends of the int
// range; a coordinate that is not a number gives no distance.
inline long long squaresBetween(float a, float b) {
    const float distance = std::fabs(a - b);
    if (!(distance == distance)) return 0;
    if (distance >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<long long>(distance);
}

}  // namespace detail

// Seconds from (ax, ay) to (bx, by) at `speed` squares per hour: the
// whole-number distances dx and dy, the straight distance √(dx² + dy²) in
// float, then ceil(distance / speed × 3600 / 3). (0, 0) to (3, 4) at speed
// 15 takes 400 s, at speed 6 1000 s. A speed below 1 counts as 1, so a
// damaged catalog slows troops down rather than dividing by zero. A journey
// longer than INT_MAX seconds takes INT_MAX: a village left far off the map
// by a damaged world is out of reach, not a square away.
inline int travelSeconds(float ax, float ay, float bx, float by, int speed) {
    const long long dx = detail::squaresBetween(ax, bx);
    const long long dy = detail::squaresBetween(ay, by);
    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    const int squaresPerHour = speed < 1 ? 1 : speed;
    return saturate(static_cast<double>(std::ceil((distance / squaresPerHour) * 3600 / 3)));
}

}  // namespace rules
