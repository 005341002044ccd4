#include "dialogs/AllianceInviteDialog.h"

std::unique_ptr<AllianceInviteDialog> AllianceInviteDialog::createDialog() {
    auto dialog = std::make_unique<AllianceInviteDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AllianceInviteDialog::init() { return initWithTitle("Invite Players"); }
