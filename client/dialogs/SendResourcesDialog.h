#pragma once
// A shipment from the current village to another of the player's villages:
// the target chosen with back and next among the other villages, the
// transport time, the four amounts added in steps of 100 or 500 up to the
// transport capacity (rules/Economy.h), and "Send". The stock is not
// consulted; the server decides. Without another village the target reads
// "-", no time shows and there is no Send button.
//
// The target is looked up in the game manager's list of villages, in the
// order its changeVillage walks; the current village itself never moves.

#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "ui/DialogLayer.h"

class SendResourcesDialog : public DialogLayer {
  public:
    static constexpr int kNextVillageTag = 1438;
    static constexpr int kTargetNameTag = 1439;
    static constexpr int kTransportTimeTag = 1440;
    // The amount buttons: the tag is the base plus the resource's place in
    // wood, stone, iron, crop.
    static constexpr int kAddHundredTag = 100;
    static constexpr int kAddFiveHundredTag = 500;
    static constexpr int kClearTag = 900;

    // `village` is the village the dialog is opened for: the current one
    // from the village scene, or an own village tapped on the map, which
    // becomes the target when it is not the sending village.
    static std::unique_ptr<SendResourcesDialog> createDialog(int village);
    bool init();
    void createButton(const std::string& text, engine::Vec2 position, int tag);
    void addSprite(const std::string& frame, engine::Vec2 position);
    void changeVillage(engine::Node* sender);
    void calculateResources(engine::Node* sender);
    void sendResources(engine::Node* sender);

    // The shipment text, "wood-stone-iron-crop".
    std::string shipment() const;

    int village = 0;  // the village the dialog was opened for
    int target = 0;   // 0 while there is no other village
    int wood = 0;
    int stone = 0;
    int iron = 0;
    int crop = 0;
    int capacity = 0;
    engine::Label* woodLabel = nullptr;
    engine::Label* stoneLabel = nullptr;
    engine::Label* ironLabel = nullptr;
    engine::Label* cropLabel = nullptr;
    engine::Label* totalLabel = nullptr;
    std::vector<engine::MenuItem*> menuItems;

  private:
    enum class Direction { Forward, Backward };

    // The village after (or before) `from` in the player's list, wrapping
    // round; 0 with fewer than two villages or when `from` is not in it.
    static int neighbour(int from, Direction direction);
    int initialTarget(int sender) const;
    void addChooser(float y);
    void addResourceRows(float y);
    void addTotals(float y);
    void showTarget();
    void showAmounts();
    engine::MenuItem* addItem(std::unique_ptr<engine::MenuItem> item);

    // Holds every button of the dialog; made first, so that the buttons go
    // into it as they are made.
    engine::Menu* menu_ = nullptr;
    engine::Label* targetName_ = nullptr;
    engine::Label* transportTime_ = nullptr;
};
