#include "dialogs/PlusDialog.h"

std::unique_ptr<PlusDialog> PlusDialog::createDialog() {
    auto dialog = std::make_unique<PlusDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool PlusDialog::init() { return initWithTitle("Plus +"); }

std::string PlusDialog::itemName(int) { return {}; }
void PlusDialog::execute(engine::Node*) {}
void PlusDialog::gameUpdate(float) {}
