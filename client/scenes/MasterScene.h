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
// Every "Data Updated" rebuilds the screen in place from the store, before
// the next frame is drawn: the village's own content (name, arrows,
// buildings, bars, gold, "Speed up", countdowns, an open flyer menu) is made
// again, while the dialogs the player has open stay on top with whatever he
// typed into them, and the main menu shows the new state too. A dialog that
// has sent an order goes (DialogLayer::goesWithRebuild), as the answer to
// the order is normally that very update.
//
// Between two downloads the countdowns move, and the four stocks count on
// once a second from the stock and the server time of the last player
// state, at the village's rates (store/VillageProduction.h), so that they
// read as the server would answer. When a countdown runs out the screen
// asks for the player's state, once per job, through the live state
// (app/LiveState.h), which makes one request of the ends of one second.
//
// FieldsScene and CenterScene are this class with the side set; they also
// make the engine scene that carries it with the main menu on top.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "rules/Economy.h"
#include "scenes/Openers.h"
#include "store/Build.h"
#include "store/Queue.h"
#include "store/Village.h"
#include "store/VillageProduction.h"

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
    // Makes the village's content again from the store and leaves the open
    // dialogs (see the class comment); the main menu of the scene follows.
    void refresh();
    void showBuildings();
    void showGameInfo();
    void addResourcesData(int amount, int capacity, int tag, engine::Vec2 position);

    // Every frame: rebuilds the screen when reload asked for it, advances
    // the countdowns of this side's running jobs, and the stocks when a
    // second of the server's clock has passed.
    void gameUpdate(float elapsed);
    // The stock of a resource (rules::Resource) as the top bar shows it at
    // `serverTime`: the stored stock counted on from the time of its state
    // document, within the int range. Without such a time, as stored.
    int stockShownAt(int resource, int64_t serverTime) const;
    void update(float dt) override { gameUpdate(dt); }
    // A screen that has left hears no more answers.
    // A screen that heard of new state before it came on (two answers in
    // one frame) shows that state as it enters, before anyone looks at it.
    void onEnter() override;
    void onExit() override;

    // Always consumes the touch; a slot hit opens what the slot offers.
    bool onTouchBegan(engine::Touch& touch, engine::Event& event);
    void makeFlayerMenu(int type);

    // Button and menu callbacks; the sender is the item pressed. reload
    // ("Data Updated", the village arrows) has the next update refresh.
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
    // The picture and everything the store decides, from the current village.
    void showVillage();
    void readEconomy();
    void tickStocks();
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
    // After a refresh of the same village: the flyer menu of the building
    // selected, as the new state has it (none when it has no menu any more).
    void reopenFlyerMenu();

    engine::Size visibleSize_;
    engine::Vec2 visibleOrigin_;
    Village village_;
    std::vector<Queue> queue_;
    Build selectedBuild_;
    // What the stocks count on by, as the last refresh read it: the rates,
    // each resource's boost end and the world's speed, and the server time
    // the stored stock was true at (0 or less: unknown).
    VillageProduction production_;
    std::array<int64_t, rules::kResourceCount> boostEnds_{};
    double speed_ = 1;
    int64_t stocksTime_ = 0;
    // The server second the stocks were last shown for.
    int64_t stocksShownAt_ = 0;
    // A rebuild asked for by reload, for the next update.
    bool refreshPending_ = false;
    std::shared_ptr<engine::CustomListener> updatedListener_;
    std::shared_ptr<engine::CustomListener> failedListener_;
};
