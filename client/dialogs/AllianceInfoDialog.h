#pragma once
// The founder's view of the alliance: its name and description.

#include <memory>

#include "ui/DialogLayer.h"

class AllianceInfoDialog : public DialogLayer {
  public:
    static std::unique_ptr<AllianceInfoDialog> createDialog();
    bool init();
};
