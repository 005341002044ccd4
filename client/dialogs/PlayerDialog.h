#pragma once
// A player's card.

#include <memory>

#include "ui/DialogLayer.h"

class PlayerDialog : public DialogLayer {
  public:
    static std::unique_ptr<PlayerDialog> createDialog(int playerId);
    bool init();
};
