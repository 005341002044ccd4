#include "dialogs/ArmyDialog.h"

std::unique_ptr<ArmyDialog> ArmyDialog::createDialog() {
    auto dialog = std::make_unique<ArmyDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ArmyDialog::init() { return initWithTitle("Army"); }
