#pragma once
// A player's card with the alliance founder's orders.

#include <memory>

#include "ui/DialogLayer.h"

class PlayerInfoDialog : public DialogLayer {
  public:
    static std::unique_ptr<PlayerInfoDialog> createDialog(int playerId);
    bool init();
};
