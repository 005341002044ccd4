#include "dialogs/InvitationsDialog.h"

std::unique_ptr<InvitationsDialog> InvitationsDialog::createDialog() {
    auto dialog = std::make_unique<InvitationsDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool InvitationsDialog::init() { return initWithTitle("Invitations"); }
