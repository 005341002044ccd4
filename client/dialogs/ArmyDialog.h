#pragma once
// The current village's troops and movements.

#include <memory>

#include "ui/DialogLayer.h"

class ArmyDialog : public DialogLayer {
  public:
    static std::unique_ptr<ArmyDialog> createDialog();
    bool init();
};
