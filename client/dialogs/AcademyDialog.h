#pragma once
// The academy: the unit types the village has not researched yet, each with
// the building it needs (green when the village has it, red when not), and
// the research under way with a countdown. While nothing is being
// researched every row opens that unit's ResearchDialog in the list's place,
// whether or not its requirement is met; while a research runs no row does,
// and the buttons stay away until the dialog is opened again.
//
// The list stacks the first catalog unit lowest.

#include <memory>
#include <vector>

#include "engine/ScrollView.h"
#include "store/Research.h"
#include "store/Unit.h"
#include "ui/DialogLayer.h"

class AcademyDialog : public DialogLayer {
  public:
    static std::unique_ptr<AcademyDialog> createDialog();
    bool init();
    // A row's button: its tag is the unit type.
    void doResearch(engine::Node* sender);
    // Every frame: the running research's countdown, gone once it is over.
    void gameUpdate(float elapsed);
    void update(float dt) override { gameUpdate(dt); }

    // The research under way; all zero when none runs.
    Research running;
    // The listed units, in catalog order.
    std::vector<Unit> units;
    engine::ScrollView* table = nullptr;

  private:
    std::unique_ptr<engine::Node> makeRow(const Unit& unit, int index, int village);
};
