#include "dialogs/SendResourcesDialog.h"

std::unique_ptr<SendResourcesDialog> SendResourcesDialog::createDialog(int village) {
    auto dialog = std::make_unique<SendResourcesDialog>();
    dialog->village = village;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool SendResourcesDialog::init() { return initWithTitle("Send Resources"); }

void SendResourcesDialog::createButton(const std::string&, engine::Vec2, int) {}
void SendResourcesDialog::addSprite(const std::string&, engine::Vec2) {}
void SendResourcesDialog::changeVillage(engine::Node*) {}
void SendResourcesDialog::calculateResources(engine::Node*) {}
void SendResourcesDialog::sendResources(engine::Node*) {}
std::string SendResourcesDialog::shipment() const { return {}; }
