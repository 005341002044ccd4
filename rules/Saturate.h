#pragma once
// The one narrowing every rule uses: a wide result brought back into the
// int range, saturating at its ends instead of overflowing, so that a
// damaged catalog or server number gives a huge figure rather than
// undefined behaviour. A NaN counts as 0.
//
// floorToInt64 and ceilToInt64 do the same for a double going into 64
// bits (a stock written out, a duration scaled by the world's speed): a
// plain cast of a value beyond the int64 range is undefined and gave
// INT64_MIN on our machines, so 1e300 of wood reached the client as a
// debt of nine quintillion.

#include <climits>
#include <cstdint>

namespace rules {

constexpr int saturate(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

constexpr int saturate(double value) {
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

namespace detail {

// 2^63, the first double past INT64_MAX (which a double cannot hold).
inline constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace detail

// The largest whole number not above `value`: 2.7 → 2, -0.5 → -1; from
// 2^63 up (and +inf) INT64_MAX, below -2^63 (and -inf) INT64_MIN.
constexpr int64_t floorToInt64(double value) {
    if (!(value == value)) return 0;
    if (value >= detail::kTwoTo63) return INT64_MAX;
    if (value < -detail::kTwoTo63) return INT64_MIN;
    // Within the range the cast is defined; it cuts toward zero, which is
    // one too high for a negative fraction.
    const int64_t whole = static_cast<int64_t>(value);
    return static_cast<double>(whole) > value ? whole - 1 : whole;
}

// The smallest whole number not below `value`: 1.6 → 2, -0.5 → 0; the
// ends as floorToInt64.
constexpr int64_t ceilToInt64(double value) {
    if (!(value == value)) return 0;
    if (value >= detail::kTwoTo63) return INT64_MAX;
    if (value < -detail::kTwoTo63) return INT64_MIN;
    const int64_t whole = static_cast<int64_t>(value);
    return static_cast<double>(whole) < value ? whole + 1 : whole;
}

}  // namespace rules
