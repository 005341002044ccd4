#pragma once
// The researched unit types to improve.

#include <memory>

#include "ui/DialogLayer.h"

class SmithyDialog : public DialogLayer {
  public:
    static std::unique_ptr<SmithyDialog> createDialog();
    bool init();
};
