#include "dialogs/PlayerDialog.h"

std::unique_ptr<PlayerDialog> PlayerDialog::createDialog(int) {
    auto dialog = std::make_unique<PlayerDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool PlayerDialog::init() { return initWithTitle("Player"); }
