#include "dialogs/VillageDialog.h"

std::unique_ptr<VillageDialog> VillageDialog::createDialog(int x, int y) {
    auto dialog = std::make_unique<VillageDialog>();
    dialog->x = x;
    dialog->y = y;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool VillageDialog::init() { return initWithTitle("Abandoned Valley"); }
