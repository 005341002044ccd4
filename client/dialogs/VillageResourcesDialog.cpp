#include "dialogs/VillageResourcesDialog.h"

std::unique_ptr<VillageResourcesDialog> VillageResourcesDialog::createDialog() {
    auto dialog = std::make_unique<VillageResourcesDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool VillageResourcesDialog::init() { return initWithTitle("Village's Resources"); }

VillageResourcesDialog::Figures VillageResourcesDialog::figuresOf(int) { return {}; }
void VillageResourcesDialog::addItem(const std::string&, int, int, int, int) {}
