#pragma once
// The troops of one home village standing in another village, and sending
// some of them home: a slider for each army, the travel time of the slowest
// unit type chosen, and "Return". The list opens with the Return row at the
// top and the armies below it, the lowest unit type first.
//
// Opened from the army overview for foreign troops standing in the current
// village and for the current village's troops standing elsewhere.

#include <memory>

#include "dialogs/ArmyChoice.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "ui/DialogLayer.h"

class ArmyDetailsDialog : public DialogLayer {
  public:
    // The row index of the first army.
    static constexpr int kFirstArmyIndex = 1;

    // `village` is where the troops stand, `from` their home village.
    static std::unique_ptr<ArmyDetailsDialog> createDialog(int village, int from);
    bool init();
    void valueChangedCallback(engine::Slider* slider, engine::SliderEvent kind);
    // Sends the chosen troops home; with none chosen nothing happens.
    void retrieveArmy(engine::Node* sender);

    const std::vector<Army>& armies() const { return choice_.armies(); }

    int village = 0;
    int from = 0;
    engine::ScrollView* table = nullptr;

  private:
    ArmyChoice choice_;
};
