#pragma once
// The one source of "device now" for the whole game. Wall-clock time comes
// with a shift so that tests (and a debug menu) can move the device's clock
// without touching the system's; frame timing uses the steady clock, which a
// shift or a change of the system time never disturbs.

#include <atomic>
#include <cstdint>

namespace engine {

class Clock {
  public:
    // Seconds since the Unix epoch, plus the shift.
    static int64_t now();

    static void setShift(int64_t seconds);
    static int64_t shift();

    // Seconds on a clock that only moves forward, counted from an arbitrary start.
    static double monotonicSeconds();

  private:
    static std::atomic<int64_t> shift_;
};

}  // namespace engine
