#include "dialogs/TrainingDialog.h"

std::unique_ptr<TrainingDialog> TrainingDialog::createDialog(int) {
    auto dialog = std::make_unique<TrainingDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool TrainingDialog::init() { return initWithTitle("Training"); }
