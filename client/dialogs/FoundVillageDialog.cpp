#include "dialogs/FoundVillageDialog.h"

std::unique_ptr<FoundVillageDialog> FoundVillageDialog::createDialog(int x, int y) {
    auto dialog = std::make_unique<FoundVillageDialog>();
    dialog->x = x;
    dialog->y = y;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool FoundVillageDialog::init() { return initWithTitle("Found New Village"); }
