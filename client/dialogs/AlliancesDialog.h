#pragma once
// Every alliance of the world by id, for a player without one to look
// through: each opens the alliance's member list over this one, which stays
// beneath.

#include <memory>
#include <vector>

#include "store/Alliance.h"
#include "ui/DialogLayer.h"

class AlliancesDialog : public DialogLayer {
  public:
    static std::unique_ptr<AlliancesDialog> createDialog();
    bool init();

    // An alliance's disclosure button; its tag is the alliance's id.
    void viewAlliance(engine::Node* sender);

    std::vector<Alliance> alliances;
};
