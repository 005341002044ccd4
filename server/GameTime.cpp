/*
 * Clamps a replaceable time source to the latest value handed out, held in one atomic that
 * concurrent callers share, and converts durations by a speed fixed at construction.
 */
#include "server/GameTime.h"

#include <chrono>
#include <ctime>

#include "rules/WorldSpeed.h"

namespace server {

GameTime::GameTime(Source source, double speed)
    : source_(std::move(source)), speed_(rules::worldSpeed(speed)) {}

int64_t GameTime::now() const {
    int64_t current = source_ ? source_()
                              : std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    int64_t last = last_.load();
    // A failed exchange reloads last, so the loop ends once this time is stored or another
    // thread's is at least as late: with last at 100, a reading of 97 returns 100.
    while (current > last && !last_.compare_exchange_weak(last, current)) {
    }
    return current > last ? current : last;
}

// The client's dialogs show their times through the same rules with the
// speed the documents carry, so the two agree to the second.
int64_t GameTime::scaled(int64_t gameSeconds) const { return rules::worldSeconds(gameSeconds, speed_); }

int64_t GameTime::unscaled(int64_t worldSeconds) const { return rules::gameSeconds(worldSeconds, speed_); }

std::string timeText(int64_t time) {
    std::time_t seconds = static_cast<std::time_t>(time);
    std::tm fields{};
    if (!localtime_r(&seconds, &fields)) return "1970-01-01 00:00:00";
    char text[32];
    size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    // A five-digit year gives 20 characters, which fit the buffer but break the fixed width, so it
    // gets the epoch text too.
    if (length != 19) return "1970-01-01 00:00:00";
    return std::string(text, length);
}

}  // namespace server
