#pragma once
// How many units of one type to train: the unit's picture and values, the
// cost and duration of the batch, and a slider from 0 up to the most the
// village's stock pays for (settlers also up to the room the village has
// left for them). The batch starts at one unit; moving the slider rewrites
// the count, the costs and the duration, except at 0, where the figures of
// the last count stay. "Train" sends the order and waits for the server,
// which judges it; while the training boost runs the duration shown is the
// boosted one, as the server waits that long.

#include <memory>

#include "dialogs/UnitInfoDialog.h"
#include "engine/Slider.h"

class TrainUnitDialog : public UnitInfoDialog {
  public:
    static constexpr int kCountTag = 160;
    // The store's queue kind of training batches.
    static constexpr int kTrainingQueue = 2;

    // The unit as the catalog holds it.
    static std::unique_ptr<TrainUnitDialog> createDialog(int unitIdent);
    bool init();
    // The batch of `count` units: each cost times the count, and the
    // training time of the batch, boosted while the boost ran at opening.
    void calculateCost(const Unit& trained) override;

    // The slider's changes; the count, costs and duration follow it.
    void valueChangedCallback(engine::Slider* sender, engine::SliderEvent kind);
    // The busy state, then the order; nothing while the count is 0.
    void trainUnit(engine::Node* sender);

    int maxCount = 0;
    int count = 1;
    engine::Slider* slider = nullptr;

  private:
    // The most units of `unit` the village's stock pays for, never below 0;
    // a resource the unit does not cost limits nothing.
    int affordableCount(int village) const;
    // Settlers in training in the village and standing there.
    static int settlersInTraining(int village);
    static int settlersStanding(int village);
    void addSlider();
    void showCount();

    // Whether the training boost was running when the dialog opened.
    bool boosted_ = false;
};
