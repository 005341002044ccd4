#pragma once
// The options of the current village, opened by the main menu's options
// button: renaming the village, and the way to its resource overview, the
// boosts and the resource market. Each of the three openers puts its
// dialog in the place of this one. Below them two switches turn the
// desktop notices and the sound on and off (util/Preferences.h).
//
// The rename sends the edit box's text as typed (also empty or unchanged)
// and closes the dialog; the new name shows once the server's answer has
// rebuilt the scene. There is no "Change" button while no village is
// current.

#include <memory>

#include "engine/EditBox.h"
#include "ui/DialogLayer.h"

class OptionsDialog : public DialogLayer {
  public:
    static std::unique_ptr<OptionsDialog> createDialog();
    bool init();

    void renameVillage(engine::Node* sender);
    void showResourcesDialog(engine::Node* sender);
    void showPlusDialog(engine::Node* sender);
    void showBuyResourcesDialog(engine::Node* sender);

    // The village's name as the player edits it.
    engine::EditBox* nameInput = nullptr;

  protected:
    void showSwitches();
    // A name taken closes the dialog; a refused one stays to be mended.
    void actionAnswered(const RequestOutcome& outcome) override;
};
