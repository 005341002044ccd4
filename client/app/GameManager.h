#pragma once
// The play state of this run that the local store does not keep: which of
// the player's villages is shown, the account values the server sends with
// every player state (gold, boost end times), the names already taken at
// registration, and which main scene is on screen. It also switches between
// the main scenes. The player's id and the offset to the server's clock are
// the session's (util/Session.h); the accessors here read and write there.
//
// The game manager is where the lower floors meet the game: it hands the
// server link its receivers for names lists and account values, and the
// connection-error box its default "Reload". The current village survives
// restarts through the setting "village_id". One instance lives from its
// first use to the end of the process, on the main thread only.

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "store/Village.h"

class GameManager {
  public:
    // The main scenes, by the ids runScene takes.
    enum SceneId : int {
        kOuterVillage = 1,
        kInnerVillage = 2,
        kWorldMap = 3,
        kForumThreads = 4,
        kMessageList = 5,
        kMessage = 6,
        kReportList = 7,
        kReport = 8,
        kAllianceRankings = 9,
        kPlayerRankings = 10,
        kForumThread = 11,
    };
    static constexpr int kLastSceneId = kForumThread;

    using SceneFactory = std::function<std::unique_ptr<engine::Scene>()>;

    // Created on first use: connects the lower floors and chooses the
    // current village.
    static GameManager* getInstance();
    // Drops the instance, so that the next getInstance() starts afresh from
    // the settings and the store (tests). The lower floors stay connected:
    // what they hand over reaches the next instance.
    static void resetForTests();

    // The current village. getVillageId picks the store's first village while
    // none is chosen; setVillageId persists the choice at once.
    int getVillageId();
    void setVillageId(int village);
    // Steps to the next village of the list, or the previous one, wrapping
    // round; nothing with fewer than two villages or an unknown current one.
    void changeVillage(bool previous);
    int getVillagesCount() const { return static_cast<int>(villages_.size()); }
    const std::vector<Village>& getVillages() const { return villages_; }
    // The villages as the last player state left them. Keeps the current
    // village when it is among them, else moves to the first one.
    void setVillages(const std::vector<Village>& villages);

    // The session's player: 0 for none; the setter persists.
    int getPlayerId() const;
    void setPlayerId(int player);
    std::string getPlayerCode() const { return playerCode_; }
    void setPlayerCode(std::string code) { playerCode_ = std::move(code); }

    // Appends the text member "name" of every element of a names list; the
    // list is not cleared first, and elements without a text name add nothing.
    void setArrayList(const rapidjson::Value& array);
    void setArrayList(std::vector<std::string> names) { names_ = std::move(names); }
    const std::vector<std::string>& getNames() const { return names_; }
    // Byte-for-byte, so case counts.
    bool isNameTaken(const std::string& name) const;

    // The server's clock minus the device's, in seconds (the session's).
    int64_t getTimeDiff() const;
    void setTimeDiff(int64_t seconds);
    int getGolds() const { return golds_; }
    void setGolds(int golds) { golds_ = golds; }
    // The message or report the detail scene opens.
    int getItemId() const { return itemId_; }
    void setItemId(int item) { itemId_ = item; }

    // Boost end times on the server's clock, as its date texts give them;
    // -1 when the server sent no date.
    int64_t getPlus() const { return plus_; }
    void setPlus(int64_t end) { plus_ = end; }
    int64_t getShield() const { return shield_; }
    void setShield(int64_t end) { shield_ = end; }
    int64_t getTraining() const { return training_; }
    void setTraining(int64_t end) { training_ = end; }
    int64_t getWoodProd() const { return woodProd_; }
    void setWoodProd(int64_t end) { woodProd_ = end; }
    int64_t getStoneProd() const { return stoneProd_; }
    void setStoneProd(int64_t end) { stoneProd_ = end; }
    int64_t getIronProd() const { return ironProd_; }
    void setIronProd(int64_t end) { ironProd_ = end; }
    int64_t getCropProd() const { return cropProd_; }
    void setCropProd(int64_t end) { cropProd_ = end; }

    // The id of the main scene on screen; 0 before the first one.
    int getCurrentScene() const { return currentScene_; }
    void setCurrentScene(int scene) { currentScene_ = scene; }

    // Each screen registers how its scene is made; ids 1 to kLastSceneId.
    static void setSceneFactory(int id, SceneFactory factory);
    // Shows the main scene of that id. The first one is pushed over the
    // loading scene, which stays below; later ones replace the running scene.
    // An id without a scene, or a factory that makes none, does nothing.
    void runScene(int id);

  private:
    GameManager() = default;
    // Installs the receivers of the server link and the toolkit; each looks
    // the instance up when called.
    static void connectLowerFloors();
    void chooseInitialVillage();
    static std::array<SceneFactory, kLastSceneId + 1>& factories();

    std::string playerCode_;
    int villageId_ = 0;
    int golds_ = 0;
    int itemId_ = 0;
    std::vector<Village> villages_;
    std::vector<std::string> names_;
    int currentScene_ = 0;
    int64_t plus_ = 0;
    int64_t shield_ = 0;
    int64_t training_ = 0;
    int64_t woodProd_ = 0;
    int64_t stoneProd_ = 0;
    int64_t ironProd_ = 0;
    int64_t cropProd_ = 0;
};
