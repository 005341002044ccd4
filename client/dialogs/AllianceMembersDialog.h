#pragma once
// An alliance and its members.

#include <memory>

#include "ui/DialogLayer.h"

class AllianceMembersDialog : public DialogLayer {
  public:
    static std::unique_ptr<AllianceMembersDialog> createDialog(int allianceId);
    bool init();
};
