#pragma once
// The alliances a player without one may join.

#include <memory>

#include "ui/DialogLayer.h"

class AlliancesDialog : public DialogLayer {
  public:
    static std::unique_ptr<AlliancesDialog> createDialog();
    bool init();
};
