#pragma once
// The improvement of one researched unit type by one level: the unit and
// what taking it from its present level one further costs, which grows with
// the square of that level. The "Improve" button is offered when the village
// can pay; the smithy has already decided that the unit may be improved.

#include <memory>

#include "dialogs/UnitInfoDialog.h"

class ImproveDialog : public UnitInfoDialog {
  public:
    static std::unique_ptr<ImproveDialog> createDialog(int unitIdent);
    bool init();
    // The cost at the level the village's research row holds for the unit.
    void calculateCost(const Unit& unit) override;
    // The busy state, then the order.
    void improveUnit(engine::Node* sender);
};
