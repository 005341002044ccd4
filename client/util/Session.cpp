#include "util/Session.h"

#include <bit>
#include <climits>
#include <limits>

#include "engine/Clock.h"
#include "engine/Settings.h"
#include "rules/WorldSpeed.h"
#include "util/DeviceAccount.h"

namespace {

constexpr const char* kPlayerIdKey = "player_id";
constexpr const char* kTimeDiffKey = "time_diff";
// The settings hold integers only, and a speed such as 0.3 must come back
// as the very double the server scales by, or a dialog's rounded-up second
// could differ from the server's: so the key holds the double's bits.
constexpr const char* kWorldSpeedKey = "world_speed_bits";
constexpr const char* kStocksTimeKey = "stocks_time";

void store(const char* key, int64_t value) {
    engine::Settings& settings = engine::Settings::instance();
    settings.setInteger(key, value);
    settings.flush();
}

}  // namespace

// Settings that lost the id (a damaged file, read as empty) get it back from
// the account file, which is written whenever the id is.
int Session::playerId() {
    int64_t value = engine::Settings::instance().getInteger(kPlayerIdKey, 0);
    if (value > 0 && value <= INT_MAX) return static_cast<int>(value);
    int kept = DeviceAccount::playerId();
    if (kept != 0) store(kPlayerIdKey, kept);
    return kept;
}

void Session::setPlayerId(int player) {
    store(kPlayerIdKey, player);
    DeviceAccount::remember(player, "");
}

int64_t Session::timeDiff() { return engine::Settings::instance().getInteger(kTimeDiffKey, 0); }

void Session::setTimeDiff(int64_t seconds) { store(kTimeDiffKey, seconds); }

int64_t Session::serverNow() {
    int64_t now = engine::Clock::now();
    int64_t sum = 0;
    if (!__builtin_add_overflow(now, timeDiff(), &sum)) return sum;
    // A sum overflows only when both operands share a sign, so the offset's sign tells which end
    // was passed.
    return timeDiff() > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

double Session::worldSpeed() {
    const engine::Settings& settings = engine::Settings::instance();
    if (!settings.hasKey(kWorldSpeedKey)) return 1;
    return rules::worldSpeed(std::bit_cast<double>(settings.getInteger(kWorldSpeedKey)));
}

void Session::setWorldSpeed(double speed) {
    store(kWorldSpeedKey, std::bit_cast<int64_t>(rules::worldSpeed(speed)));
}

int64_t Session::stocksTime() { return engine::Settings::instance().getInteger(kStocksTimeKey, 0); }

void Session::setStocksTime(int64_t serverSeconds) { store(kStocksTimeKey, serverSeconds); }
