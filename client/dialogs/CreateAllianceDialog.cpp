#include "dialogs/CreateAllianceDialog.h"

std::unique_ptr<CreateAllianceDialog> CreateAllianceDialog::createDialog() {
    auto dialog = std::make_unique<CreateAllianceDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool CreateAllianceDialog::init() { return initWithTitle("Create Alliance"); }
