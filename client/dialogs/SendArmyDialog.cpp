#include "dialogs/SendArmyDialog.h"

std::unique_ptr<SendArmyDialog> SendArmyDialog::createDialog(int) {
    auto dialog = std::make_unique<SendArmyDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool SendArmyDialog::init() { return initWithTitle("Send Army"); }
