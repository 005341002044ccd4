#pragma once
// The research of one unit type: the unit, what researching it costs (ten
// times its catalog resources, five times for the cheap unit) and the
// building it needs. The "Research" button is offered when the village can
// pay and has that building; when it cannot pay it reads so, and when only
// the building is missing the red requirement line says why.

#include <memory>

#include "dialogs/UnitInfoDialog.h"

class ResearchDialog : public UnitInfoDialog {
  public:
    static std::unique_ptr<ResearchDialog> createDialog(int unitIdent);
    bool init();
    void calculateCost(const Unit& unit) override;
    // The busy state, then the order.
    void researchUnit(engine::Node* sender);
};
