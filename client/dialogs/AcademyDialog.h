#pragma once
// The unit types still to research.

#include <memory>

#include "ui/DialogLayer.h"

class AcademyDialog : public DialogLayer {
  public:
    static std::unique_ptr<AcademyDialog> createDialog();
    bool init();
};
