#include "dialogs/AllianceInfoDialog.h"

std::unique_ptr<AllianceInfoDialog> AllianceInfoDialog::createDialog() {
    auto dialog = std::make_unique<AllianceInfoDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AllianceInfoDialog::init() { return initWithTitle("Alliance"); }
