#pragma once
// How many units of one type to train.

#include <memory>

#include "dialogs/UnitInfoDialog.h"

class TrainUnitDialog : public UnitInfoDialog {
  public:
    static std::unique_ptr<TrainUnitDialog> createDialog(int unitIdent);
    bool init();
};
