#include "dialogs/TrainUnitDialog.h"

std::unique_ptr<TrainUnitDialog> TrainUnitDialog::createDialog(int) {
    auto dialog = std::make_unique<TrainUnitDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool TrainUnitDialog::init() { return initWithTitle("Training"); }
