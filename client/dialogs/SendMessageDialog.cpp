#include "dialogs/SendMessageDialog.h"

std::unique_ptr<SendMessageDialog> SendMessageDialog::createDialog(int id, bool toAlliance) {
    if (id == 0) return nullptr;
    auto dialog = std::make_unique<SendMessageDialog>();
    (toAlliance ? dialog->alliance : dialog->player) = id;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool SendMessageDialog::init() { return initWithTitle("Write Message"); }
