#pragma once
// A training building's units and its running batches.

#include <memory>

#include "ui/DialogLayer.h"

class TrainingDialog : public DialogLayer {
  public:
    static std::unique_ptr<TrainingDialog> createDialog(int building);
    bool init();
};
