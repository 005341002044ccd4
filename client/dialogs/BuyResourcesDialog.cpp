#include "dialogs/BuyResourcesDialog.h"

std::unique_ptr<BuyResourcesDialog> BuyResourcesDialog::createDialog() {
    auto dialog = std::make_unique<BuyResourcesDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool BuyResourcesDialog::init() { return initWithTitle("Buy Resources"); }

const BuyResourcesDialog::Package* BuyResourcesDialog::packageOf(int) { return nullptr; }
void BuyResourcesDialog::addItem(const std::string&, const std::string&, const std::string&, float, float,
                                 int) {}
void BuyResourcesDialog::buyResources(engine::Node*) {}
