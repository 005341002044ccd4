#pragma once
// Sending troops of the current village to a village of the map: as a
// reinforcement, a raid or an attack. From the top: the three kind buttons
// (the chosen one shows its pressed picture and takes no tap), a slider for
// each of the player's own armies at home in the village (other villages'
// troops standing there are not his to send), then "Send" and the travel
// time of the slowest unit type chosen. Whether the target may be reinforced, raided or
// attacked is the server's decision.

#include <memory>

#include "dialogs/ArmyChoice.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "ui/DialogLayer.h"

class SendArmyDialog : public DialogLayer {
  public:
    // The row index of the first army; the kind row is 1.
    static constexpr int kFirstArmyIndex = 2;

    static std::unique_ptr<SendArmyDialog> createDialog(int target);
    bool init();
    // Chooses the kind of the sender, a kind button tagged with its kind.
    void changetype(engine::Node* sender);
    void valueChangedCallback(engine::Slider* slider, engine::SliderEvent kind);
    // Sends the chosen troops; with none chosen nothing happens.
    void sendArmy(engine::Node* sender);

    int target = 0;
    int type = troops::kReinforcement;
    engine::Menu* typeMenu = nullptr;
    engine::ScrollView* table = nullptr;

  private:
    std::unique_ptr<engine::Node> kindRow();

    ArmyChoice choice_;
};
