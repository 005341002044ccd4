#pragma once
// The smithy: the unit types the village has researched, with their level
// and the improvement under way with a countdown. A unit below the smithy's
// own level opens its ImproveDialog in the list's place, but only while no
// improvement runs; the settler unit is never listed, as it is never
// improved.
//
// The list stacks the lowest unit type lowest.

#include <memory>
#include <vector>

#include "engine/ScrollView.h"
#include "store/Research.h"
#include "ui/DialogLayer.h"

class SmithyDialog : public DialogLayer {
  public:
    // A row's button carries its unit type plus this.
    static constexpr int kButtonTagOffset = 100;

    static std::unique_ptr<SmithyDialog> createDialog();
    bool init();
    // A row's button: opens the improvement of the unit it names.
    void doResearch(engine::Node* sender);
    // Every frame: the running improvement's countdown, gone once it is over.
    void gameUpdate(float elapsed);
    void update(float dt) override { gameUpdate(dt); }

    // Whether an improvement runs.
    bool improving = false;
    // Every row of the village, by unit type.
    std::vector<Research> researches;
    engine::ScrollView* table = nullptr;

  private:
    std::unique_ptr<engine::Node> makeRow(const Research& research, int index, bool busy, int smithyLevel);
};
