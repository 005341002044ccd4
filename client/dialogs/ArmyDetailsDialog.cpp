#include "dialogs/ArmyDetailsDialog.h"

std::unique_ptr<ArmyDetailsDialog> ArmyDetailsDialog::createDialog(int, int) {
    auto dialog = std::make_unique<ArmyDetailsDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ArmyDetailsDialog::init() { return initWithTitle("Army Details"); }
