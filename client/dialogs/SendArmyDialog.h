#pragma once
// Sending troops of the current village to a target village.

#include <memory>

#include "ui/DialogLayer.h"

class SendArmyDialog : public DialogLayer {
  public:
    static std::unique_ptr<SendArmyDialog> createDialog(int target);
    bool init();
};
