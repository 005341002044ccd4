#include "dialogs/AllianceMembersDialog.h"

std::unique_ptr<AllianceMembersDialog> AllianceMembersDialog::createDialog(int) {
    auto dialog = std::make_unique<AllianceMembersDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AllianceMembersDialog::init() { return initWithTitle("Alliance Members"); }
