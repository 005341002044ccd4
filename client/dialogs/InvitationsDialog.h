#pragma once
// The invitations a player without alliance has received.

#include <memory>

#include "ui/DialogLayer.h"

class InvitationsDialog : public DialogLayer {
  public:
    static std::unique_ptr<InvitationsDialog> createDialog();
    bool init();
};
