#pragma once
// Troops of one village standing in another, and sending them home.

#include <memory>

#include "ui/DialogLayer.h"

class ArmyDetailsDialog : public DialogLayer {
  public:
    static std::unique_ptr<ArmyDetailsDialog> createDialog(int village, int from);
    bool init();
};
