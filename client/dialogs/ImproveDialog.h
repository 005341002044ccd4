#pragma once
// The improvement of one unit type.

#include <memory>

#include "dialogs/UnitInfoDialog.h"

class ImproveDialog : public UnitInfoDialog {
  public:
    static std::unique_ptr<ImproveDialog> createDialog(int unitIdent);
    bool init();
};
