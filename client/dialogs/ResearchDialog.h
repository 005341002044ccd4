#pragma once
// The research of one unit type.

#include <memory>

#include "dialogs/UnitInfoDialog.h"

class ResearchDialog : public UnitInfoDialog {
  public:
    static std::unique_ptr<ResearchDialog> createDialog(int unitIdent);
    bool init();
};
