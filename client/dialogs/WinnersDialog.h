#pragma once
// The winners board and the prizes to claim.

#include <memory>

#include "ui/DialogLayer.h"

class WinnersDialog : public DialogLayer {
  public:
    static std::unique_ptr<WinnersDialog> createDialog();
    bool init();
};
