/*
 * Reads the standard clocks and adds one atomic offset, shared by all threads, to wall time only.
 */
#include "engine/Clock.h"

#include <chrono>

namespace engine {

std::atomic<int64_t> Clock::shift_{0};

int64_t Clock::now() {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // The cast drops the fraction before the shift is added: 100.9 s shifted by -10 gives 90.
    int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    return seconds + shift_.load(std::memory_order_relaxed);
}

void Clock::setShift(int64_t seconds) { shift_.store(seconds, std::memory_order_relaxed); }

int64_t Clock::shift() { return shift_.load(std::memory_order_relaxed); }

double Clock::monotonicSeconds() {
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceStart).count();
}

}  // namespace engine
