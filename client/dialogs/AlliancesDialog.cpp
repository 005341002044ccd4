#include "dialogs/AlliancesDialog.h"

std::unique_ptr<AlliancesDialog> AlliancesDialog::createDialog() {
    auto dialog = std::make_unique<AlliancesDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AlliancesDialog::init() { return initWithTitle("Alliances"); }
