#include "dialogs/WinnersDialog.h"

std::unique_ptr<WinnersDialog> WinnersDialog::createDialog() {
    auto dialog = std::make_unique<WinnersDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool WinnersDialog::init() { return initWithTitle("Winners"); }
