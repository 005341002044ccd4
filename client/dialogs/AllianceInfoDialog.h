#pragma once
// The founder's editor of the player's own alliance: its name and
// description in two boxes filled from the store, "Update" to send them as
// typed and "Leave", which is there only while the player's record has an
// alliance to leave. Either puts the dialog into its busy state until the
// answer rebuilds the screen; the server judges the texts and the founder.

#include <memory>

#include "engine/EditBox.h"
#include "ui/DialogLayer.h"

class AllianceInfoDialog : public DialogLayer {
  public:
    static std::unique_ptr<AllianceInfoDialog> createDialog();
    bool init();

    void updateAlliance(engine::Node* sender);
    void leaveAlliance(engine::Node* sender);

    engine::EditBox* nameInput() const { return name_; }
    engine::EditBox* descriptionInput() const { return description_; }

  private:
    static bool offersLeave();
    void addButtons();

    engine::EditBox* name_ = nullptr;
    engine::EditBox* description_ = nullptr;
};
