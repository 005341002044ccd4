#include "dialogs/OptionsDialog.h"

std::unique_ptr<OptionsDialog> OptionsDialog::createDialog() {
    auto dialog = std::make_unique<OptionsDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool OptionsDialog::init() { return initWithTitle("Game Options"); }

void OptionsDialog::renameVillage(engine::Node*) {}
void OptionsDialog::showResourcesDialog(engine::Node*) {}
void OptionsDialog::showPlusDialog(engine::Node*) {}
void OptionsDialog::showBuyResourcesDialog(engine::Node*) {}
