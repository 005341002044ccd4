#include "app/LiveState.h"

#include <algorithm>

#include "app/GameManager.h"
#include "engine/Clock.h"
#include "engine/DesktopNotices.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "net/ServerSide.h"
#include "store/VillageModel.h"
#include "util/Preferences.h"
#include "util/Session.h"

namespace {

constexpr double kTickSeconds = 0.25;

// The store's, not the game manager's: at launch, before the first state
// of the run, only the store knows them.
std::vector<int> playerVillages() {
    std::vector<int> villages;
    for (const Village& village : VillageModel::getVillages()) villages.push_back(village.ident);
    return villages;
}

// Where a click on a piece of news takes the player.
void showScreenOf(const WorldNews& news) {
    GameManager* game = GameManager::getInstance();
    if (game->getCurrentScene() == 0) return;
    if (news.kind == WorldNews::Kind::NewLetter) {
        game->runScene(GameManager::kMessageList);
        return;
    }
    if (news.village != 0) game->setVillageId(news.village);
    game->runScene(news.side == 1 ? GameManager::kInnerVillage : GameManager::kOuterVillage);
}

}  // namespace

LiveState& LiveState::instance() {
    static LiveState live;
    return live;
}

// A frame hook, not a scheduled callback: the frames go on while the
// window is minimised (they only stop drawing), and so must the ticks.
void LiveState::start() {
    if (running_) return;
    engine::Director::instance().addFrameHook([this, last = 0.0]() mutable {
        double now = engine::Clock::monotonicSeconds();
        if (!running_ || now - last < kTickSeconds) return;
        last = now;
        tick();
    });
    running_ = true;
    snapshot_ = NewsSnapshot::ofStore(Session::playerId(), playerVillages());
    settledUpTo_ = Session::serverNow();
    lastState_ = engine::Clock::now();
    readEndTimes();
}

void LiveState::stop() { *this = LiveState(); }

// Ends are whole seconds of the server's clock, so a request sent in a
// second answers for every end up to it: a second ask in that second adds
// nothing.
void LiveState::askForState() {
    int64_t now = engine::Clock::now();
    if (now == lastAsked_) return;
    lastAsked_ = now;
    lastAskedServer_ = Session::serverNow();
    ServerSide::getInstance()->updateGameData();
}

void LiveState::stateImported() {
    lastState_ = engine::Clock::now();
    if (!running_) return;
    NewsSnapshot now = NewsSnapshot::ofStore(Session::playerId(), playerVillages());
    lastNews_ = newsBetween(snapshot_, now, Session::serverNow());
    snapshot_ = std::move(now);
    readEndTimes();
    tell(lastNews_);
}

// Only ends still to come count; one already past was asked about when it
// passed, or the state that came after it still shows it (the server had
// not reached it), and the next poll brings it.
void LiveState::readEndTimes() {
    ends_.clear();
    auto add = [this](int64_t end) {
        if (end > settledUpTo_) ends_.push_back(end);
    };
    for (const Queue& job : snapshot_.jobs) add(job.end);
    for (const Research& research : snapshot_.researches) {
        if (research.ready > 0) add(research.ready);
    }
    for (const Movement& movement : snapshot_.movements) add(movement.end);
    // The boosts' ends, as the server's date texts gave them.
    GameManager* game = GameManager::getInstance();
    for (int64_t end : {game->getPlus(), game->getShield(), game->getTraining(), game->getWoodProd(),
                        game->getStoneProd(), game->getIronProd(), game->getCropProd()}) {
        if (end > 0) add(end);
    }
    std::sort(ends_.begin(), ends_.end());
}

void LiveState::tick() {
    if (!running_ || !Session::hasPlayer() || GameManager::getInstance()->getCurrentScene() == 0) return;
    // A request for the state sent after an end (a screen's countdown ran
    // out first) covers it.
    settle(lastAskedServer_);
    int64_t serverNow = Session::serverNow();
    if (!ends_.empty() && ends_.front() + kEndSlackSeconds <= serverNow) {
        settle(serverNow - kEndSlackSeconds);
        askForState();
    }
    int64_t now = engine::Clock::now();
    if (!pollInFlight_ && now - std::max(lastState_, lastPoll_) >= pollWait()) poll();
}

void LiveState::settle(int64_t upTo) {
    settledUpTo_ = std::max(settledUpTo_, upTo);
    ends_.erase(ends_.begin(), std::upper_bound(ends_.begin(), ends_.end(), settledUpTo_));
}

// Without a view (tests) the game counts as looked at.
bool LiveState::windowInBackground() const {
    const engine::View* view = engine::Director::instance().view();
    return view && !view->windowFocused();
}

int64_t LiveState::pollWait() const {
    const engine::View* view = engine::Director::instance().view();
    int64_t wait = !view || view->windowVisible() ? kPollSeconds : kHiddenPollSeconds;
    for (int failed = 0; failed < failedPolls_ && wait < kLongestPollSeconds; ++failed) wait *= 2;
    return std::min(wait, kLongestPollSeconds);
}

void LiveState::poll() {
    pollInFlight_ = true;
    lastPoll_ = engine::Clock::now();
    ServerSide::getInstance()->pollGameData([this](const RequestOutcome& outcome) { pollAnswered(outcome); });
}

void LiveState::pollAnswered(const RequestOutcome& outcome) {
    pollInFlight_ = false;
    if (outcome.kind == RequestOutcome::Kind::Failed) {
        ++failedPolls_;
        return;
    }
    failedPolls_ = 0;
    if (outcome.unchanged) lastState_ = engine::Clock::now();
}

void LiveState::tell(const std::vector<WorldNews>& news) {
    if (news.empty() || !windowInBackground() || !Preferences::desktopNotices()) return;
    engine::DesktopNotices& desktop = engine::DesktopNotices::instance();
    for (const WorldNews& item : news) {
        desktop.post(item.title, item.body, [item] { showScreenOf(item); });
    }
}
