#pragma once
// The seven boosts bought with gold: a quarter more of each resource,
// "Plus" (a longer building list), the shield and faster training. Each row
// shows the boost's duration, its price and, while it runs, the time it has
// left, counted down every frame; a price button asks the server to sell
// that boost. The server decides what is charged and sends the new end
// times and gold with its answer, which rebuilds the screen beneath.

#include <memory>
#include <string>

#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "ui/DialogLayer.h"

class PlusDialog : public DialogLayer {
  public:
    // The rows' price buttons carry 1 to 7; the time-left labels 71 to 77.
    static constexpr int kTimeLeftTagBase = 70;

    static std::unique_ptr<PlusDialog> createDialog();
    bool init();
    // The item name sent for a price button's tag; "" for any other tag.
    static std::string itemName(int tag);
    // A price button: buys the boost of the sender's tag.
    void execute(engine::Node* sender);
    // Every frame: the time-left labels count down and go when time is up.
    void gameUpdate(float elapsed);
    void update(float dt) override { gameUpdate(dt); }

    engine::ScrollView* scrollView = nullptr;

  private:
    // Adds row k's pictures and texts to the list's content and returns its
    // price button, for the one menu of all seven.
    std::unique_ptr<engine::MenuItem> addRow(engine::Node& content, int k);
};
