#pragma once
// The one narrowing every rule uses: a wide result brought back into the
// int range, saturating at its ends instead of overflowing, so that a
// damaged catalog or server number gives a huge figure rather than
// undefined behaviour. A NaN counts as 0.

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

}  // namespace rules
