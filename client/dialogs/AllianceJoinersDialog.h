#pragma once
// The players who asked to join the founder's alliance.

#include <memory>

#include "ui/DialogLayer.h"

class AllianceJoinersDialog : public DialogLayer {
  public:
    static std::unique_ptr<AllianceJoinersDialog> createDialog();
    bool init();
};
