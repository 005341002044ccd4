#pragma once
// Founding a new village on an empty square of the map.

#include <memory>

#include "ui/DialogLayer.h"

class FoundVillageDialog : public DialogLayer {
  public:
    static std::unique_ptr<FoundVillageDialog> createDialog(int x, int y);
    bool init();

    int x = 0;
    int y = 0;
};
