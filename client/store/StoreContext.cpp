#include "store/StoreContext.h"

#include <utility>

#include "engine/Clock.h"
#include "engine/Settings.h"

namespace {

std::function<int()>& playerIdSource() {
    static std::function<int()> source;
    return source;
}

std::function<int64_t()>& serverNowSource() {
    static std::function<int64_t()> source;
    return source;
}

}  // namespace

void StoreContext::setPlayerIdSource(std::function<int()> source) { playerIdSource() = std::move(source); }

void StoreContext::setServerNowSource(std::function<int64_t()> source) {
    serverNowSource() = std::move(source);
}

int StoreContext::playerId() {
    if (playerIdSource()) return playerIdSource()();
    return static_cast<int>(engine::Settings::instance().getInteger("player_id", 0));
}

int64_t StoreContext::serverNow() {
    if (serverNowSource()) return serverNowSource()();
    return engine::Clock::now() + engine::Settings::instance().getInteger("time_diff", 0);
}
