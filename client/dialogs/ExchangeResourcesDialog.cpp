#include "dialogs/ExchangeResourcesDialog.h"

std::unique_ptr<ExchangeResourcesDialog> ExchangeResourcesDialog::createDialog() {
    auto dialog = std::make_unique<ExchangeResourcesDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ExchangeResourcesDialog::init() { return initWithTitle("Exchange Resources"); }

const ExchangeResourcesDialog::Pair* ExchangeResourcesDialog::pairOf(int) { return nullptr; }
std::unique_ptr<engine::MenuItem> ExchangeResourcesDialog::createTabButton(int) { return nullptr; }
std::unique_ptr<engine::Node> ExchangeResourcesDialog::prepareCell(int, int, int) { return nullptr; }
void ExchangeResourcesDialog::changeMount(engine::Node*) {}
void ExchangeResourcesDialog::doExchange(engine::Node*) {}
