#pragma once
// Founding an alliance: a name of at most 25 letters and a description of
// at most 127, sent as typed, empty ones too; the server judges them. The
// dialog then waits, busy, until the answer rebuilds the screen.

#include <memory>

#include "engine/EditBox.h"
#include "ui/DialogLayer.h"

class CreateAllianceDialog : public DialogLayer {
  public:
    static std::unique_ptr<CreateAllianceDialog> createDialog();
    bool init();

    void createAlliance(engine::Node* sender);

    engine::EditBox* nameInput() const { return name_; }
    engine::EditBox* descriptionInput() const { return description_; }

  private:
    engine::EditBox* name_ = nullptr;
    engine::EditBox* description_ = nullptr;
};
