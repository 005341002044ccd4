#pragma once
// A square of the world map: a village's facts, or an abandoned valley.

#include <memory>

#include "ui/DialogLayer.h"

class VillageDialog : public DialogLayer {
  public:
    static std::unique_ptr<VillageDialog> createDialog(int x, int y);
    bool init();

    int x = 0;
    int y = 0;
};
