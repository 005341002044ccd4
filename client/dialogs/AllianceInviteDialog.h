#pragma once
// The players an alliance founder may invite.

#include <memory>

#include "ui/DialogLayer.h"

class AllianceInviteDialog : public DialogLayer {
  public:
    static std::unique_ptr<AllianceInviteDialog> createDialog();
    bool init();
};
