#pragma once
// The village screen, the game's home: one of the player's villages seen
// from one side, the outer ring of resource fields or the village centre.
// It draws the village picture, a sprite and a level for every building
// slot, the four resource bars with their capacities, the gold balance, a
// "Speed up" button while construction runs and a countdown over every slot
// being built. A tap on a slot opens the construction list for an empty
// slot, a row of action icons (the flyer menu) for a building with
// functions, or the upgrade dialog for any other building.
//
// The screen never patches itself after a download: it reads the store once
// when it is made, and every "Data Updated" replaces it with a fresh copy.
// Between two downloads only the countdowns move. When one of them runs out
// the screen asks the server for the player's state, once per job.
//
// FieldsScene and CenterScene are this class with the side set; they also
// make the engine scene that carries it with the main menu on top.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "scenes/Openers.h"
#include "store/Build.h"
#include "store/Queue.h"
#include "store/Village.h"

class MasterScene : public engine::Layer {
  public:
    // The sides, as the store's `inner` flag and the queue's job kinds.
    static constexpr int kFieldsSide = 0;
    static constexpr int kCentreSide = 1;

    static constexpr int kSlotCount = 21;
    // Slots 1 to 20 are squares of this size at their position; slot 21 is
    // a strip across the whole width.
    static constexpr float kSlotSize = 90;
    // Tags other code looks up.
    static constexpr int kCountdownTagBase = 1000;  // + slot
    static constexpr int kNextVillageTag = 1437;
    static constexpr int kWoodBarTag = 112;
    static constexpr int kStoneBarTag = 122;
    static constexpr int kIronBarTag = 132;
    static constexpr int kCropBarTag = 142;

    ~MasterScene() override;

    // Builds everything from the store; see the steps in the source.
    virtual bool init();
    void showBuildings();
    void showGameInfo();
    void addResourcesData(int amount, int capacity, int tag, engine::Vec2 position);

    // Every frame: advances the countdowns of this side's running jobs.
    void gameUpdate(float elapsed);
    void update(float dt) override { gameUpdate(dt); }
    // A screen that has left hears no more answers.
    void onExit() override;

    // Always consumes the touch; a slot hit opens what the slot offers.
    bool onTouchBegan(engine::Touch& touch, engine::Event& event);
    void makeFlayerMenu(int type);

    // Button and menu callbacks; the sender is the item pressed.
    void reload(engine::Node* sender);
    void showNetworkError(engine::Node* sender);
    void changeVillage(engine::Node* sender);
    void speedUp(engine::Node* sender);
    void upgradeBuilding(engine::Node* sender);
    void showArmyDialog(engine::Node* sender);
    void showTrainingDialog(engine::Node* sender);
    void showResearches(engine::Node* sender);
    void smithyDialog(engine::Node* sender);
    void showExchangeResourcesDialog(engine::Node* sender);
    void showSendResourcesDialog(engine::Node* sender);
    void showAllianceMembersDialog(engine::Node* sender);
    void messageAllianceDialog(engine::Node* sender);
    void showAllianceInfoDialog(engine::Node* sender);
    void showInviteDialog(engine::Node* sender);
    void showJoinersDialog(engine::Node* sender);
    void showCreateAllianceDialog(engine::Node* sender);
    void showAlliancesDialog(engine::Node* sender);
    void showInvitationsDialog(engine::Node* sender);

    // The touch area of a slot (1 to 21) in design points.
    static engine::Rect slotArea(int slot);
    // The slot a design point selects: the highest of slots 1 to 20 whose
    // area holds it, else 21 where its strip does, else 0.
    static int slotAt(engine::Vec2 point);

    int side() const { return side_; }
    const Village& village() const { return village_; }
    const Build& selectedBuild() const { return selectedBuild_; }

  protected:
    // Makes the engine scene of one side: sets the game manager's current
    // scene first (the main menu reads it), then the village layer at
    // z-order 0 and the main menu at 2. Null when the layer fails to build.
    static std::unique_ptr<engine::Scene> createSceneWith(std::unique_ptr<MasterScene> layer, int sceneId);

    int side_ = kFieldsSide;

  private:
    void showVillageName();
    void showVillageSwitch();
    void listen();
    void stopListening();
    void showCountdown(const Queue& job, int64_t remaining);
    // What the flyer menus depend on besides the building: the villages
    // and the player's place in an alliance.
    FlyerState flyerState() const;
    // Removes every flyer menu, plays the dialog sound and adds the row's
    // dialog at the dialog z-order. A row without a dialog yet stands for a
    // screen the game does not have: nothing happens.
    void openDialog(const FlyerOpener& row);
    void openDialog(std::string_view opener);
    void removeFlyerMenus();

    engine::Size visibleSize_;
    engine::Vec2 visibleOrigin_;
    Village village_;
    std::vector<Queue> queue_;
    Build selectedBuild_;
    std::shared_ptr<engine::CustomListener> updatedListener_;
    std::shared_ptr<engine::CustomListener> failedListener_;
};
