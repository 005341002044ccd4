#pragma once
// Founding an alliance.

#include <memory>

#include "ui/DialogLayer.h"

class CreateAllianceDialog : public DialogLayer {
  public:
    static std::unique_ptr<CreateAllianceDialog> createDialog();
    bool init();
};
