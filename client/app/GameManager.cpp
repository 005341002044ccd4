/*
 * Holds the single play state of this run and ties it to the code below it. An imported player
 * state arrives through the account receiver, which stores its values and only then tells
 * LiveState, which reads the boost ends back from here. The current village id changes only in
 * setVillageId, so memory and the stored setting move together. Scene factories live outside the
 * instance and must be registered before runScene is asked for their ids.
 */
#include "app/GameManager.h"

#include <algorithm>
#include <climits>

#include "app/LiveState.h"
#include "engine/Director.h"
#include "engine/Settings.h"
#include "net/Http.h"
#include "net/ServerSide.h"
#include "net/StateImport.h"
#include "store/VillageModel.h"
#include "ui/MiniDialogLayer.h"
#include "util/Json.h"
#include "util/Session.h"

namespace {

constexpr const char* kVillageIdKey = "village_id";

// getInstance fills this slot and resetForTests empties it; a pointer returned before a reset
// dangles afterwards.
std::unique_ptr<GameManager>& instanceSlot() {
    static std::unique_ptr<GameManager> instance;
    return instance;
}

// A stored id that does not fit 32 bits is damage, not an id.
int storedId(const char* key) {
    int64_t value = engine::Settings::instance().getInteger(key, 0);
    // The range is checked before the cast: narrowed to 32 bits, 4294967297 would typically become
    // 1 and could pass for a real village.
    return value > 0 && value <= INT_MAX ? static_cast<int>(value) : 0;
}

}  // namespace

GameManager* GameManager::getInstance() {
    std::unique_ptr<GameManager>& slot = instanceSlot();
    if (!slot) {
        // The slot is filled before the set-up steps, so a call to getInstance from within them
        // finds this instance instead of making another.
        slot.reset(new GameManager());
        connectLowerFloors();
        slot->chooseInitialVillage();
    }
    return slot.get();
}

void GameManager::resetForTests() {
    instanceSlot().reset();
    // A test may deliver an answer before it first asks for the instance.
    connectLowerFloors();
}

void GameManager::connectLowerFloors() {
    Http::getInstance()->setNamesHandler(
        [](const rapidjson::Value& list) { GameManager::getInstance()->setArrayList(list); });
    StateImport::setAccountHandler([](const StateImport::Account& account) {
        // All values must be in place before stateImported runs below, because it rebuilds its
        // list of end times from these getters.
        GameManager* game = GameManager::getInstance();
        game->setGolds(account.golds);
        game->setVillages(VillageModel::getVillages());
        game->setPlus(account.plus);
        game->setShield(account.shield);
        game->setTraining(account.training);
        game->setWoodProd(account.woodProd);
        game->setStoneProd(account.stoneProd);
        game->setIronProd(account.ironProd);
        game->setCropProd(account.cropProd);
        // A player state, announced or not, may bring news and new end times.
        LiveState::instance().stateImported();
    });
    MiniDialogLayer::setDefaultReload([] { ServerSide::getInstance()->updateGameData(); });
    // Why the server did not take an action, above the screen where it was made.
    Http::getInstance()->setNoticeHandler(
        [](const std::string& notice) { MiniDialogLayer::showNotice(notice); });
}

int GameManager::getPlayerId() const { return Session::playerId(); }

void GameManager::setPlayerId(int player) { Session::setPlayerId(player); }

int64_t GameManager::getTimeDiff() const { return Session::timeDiff(); }

void GameManager::setTimeDiff(int64_t seconds) { Session::setTimeDiff(seconds); }

// A stored id counts only while the store still has that village. With an empty store the id stays
// 0 and the setting is left as it was; getVillageId tries again later.
void GameManager::chooseInitialVillage() {
    int stored = storedId(kVillageIdKey);
    if (stored != 0 && VillageModel::getVillage(stored).ident != 0) {
        setVillageId(stored);
        return;
    }
    std::vector<Village> villages = VillageModel::getVillages();
    if (!villages.empty()) setVillageId(villages.front().ident);
}

int GameManager::getVillageId() {
    if (villageId_ == 0) {
        // This getter can therefore write the settings. While the store has no villages it returns
        // 0 and looks again on the next call.
        std::vector<Village> villages = VillageModel::getVillages();
        if (!villages.empty()) setVillageId(villages.front().ident);
    }
    return villageId_;
}

void GameManager::setVillageId(int village) {
    villageId_ = village;
    engine::Settings& settings = engine::Settings::instance();
    settings.setInteger(kVillageIdKey, village);
    settings.flush();
}

void GameManager::changeVillage(bool previous) {
    if (villages_.size() < 2) return;
    auto current = std::find_if(villages_.begin(), villages_.end(),
                                [this](const Village& village) { return village.ident == villageId_; });
    if (current == villages_.end()) return;
    // Both ends need their own case, since stepping before begin or reading end is undefined. With
    // villages 5, 8, 9, previous from 5 gives 9 and next from 9 gives 5.
    if (previous) {
        setVillageId(current == villages_.begin() ? villages_.back().ident : std::prev(current)->ident);
    } else {
        auto next = std::next(current);
        setVillageId(next == villages_.end() ? villages_.front().ident : next->ident);
    }
}

void GameManager::setVillages(const std::vector<Village>& villages) {
    villages_ = villages;
    // An empty list has no first village to move to, so the current id is kept.
    if (villages_.empty()) return;
    // A village the player no longer holds (conquered, or the id of another
    // account) must not stay on screen.
    bool held = std::any_of(villages_.begin(), villages_.end(),
                            [this](const Village& village) { return village.ident == villageId_; });
    if (!held) setVillageId(villages_.front().ident);
}

void GameManager::setArrayList(const rapidjson::Value& array) {
    if (!array.IsArray()) return;
    for (const rapidjson::Value& element : array.GetArray()) {
        const rapidjson::Value* name = json::member(element, "name");
        // Passing the length keeps a name whole even if it contains a zero byte.
        if (name && name->IsString()) names_.emplace_back(name->GetString(), name->GetStringLength());
    }
}

bool GameManager::isNameTaken(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

// One slot more than the last id, so ids 1 to 11 index directly and slot 0 stays empty. Being
// static, the table survives resetForTests.
std::array<GameManager::SceneFactory, GameManager::kLastSceneId + 1>& GameManager::factories() {
    static std::array<SceneFactory, kLastSceneId + 1> registered;
    return registered;
}

void GameManager::setSceneFactory(int id, SceneFactory factory) {
    if (id < 1 || id > kLastSceneId) return;
    factories()[id] = std::move(factory);
}

void GameManager::runScene(int id) {
    // An id without a registered factory holds an empty function, and calling that would throw.
    if (id < 1 || id > kLastSceneId || !factories()[id]) return;
    // Decided before the scene is made: the village and map scenes set the
    // current scene themselves while they are created.
    bool first = currentScene_ == 0;
    std::unique_ptr<engine::Scene> scene = factories()[id]();
    if (!scene) return;
    engine::Director& director = engine::Director::instance();
    if (first) {
        director.push(std::move(scene));
    } else {
        director.replace(std::move(scene));
    }
    // LiveState's tick returns early while this is 0, so a nonzero id is also what lets its
    // polling begin.
    currentScene_ = id;
}
