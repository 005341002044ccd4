#pragma once
// Writing a message to one player or to the player's alliance.

#include <memory>

#include "ui/DialogLayer.h"

class SendMessageDialog : public DialogLayer {
  public:
    // Null when `id` is 0.
    static std::unique_ptr<SendMessageDialog> createDialog(int id, bool toAlliance);
    bool init();

    int player = 0;
    int alliance = 0;
};
