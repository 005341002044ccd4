#include "dialogs/AllianceJoinersDialog.h"

std::unique_ptr<AllianceJoinersDialog> AllianceJoinersDialog::createDialog() {
    auto dialog = std::make_unique<AllianceJoinersDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AllianceJoinersDialog::init() { return initWithTitle("Join Requests"); }
