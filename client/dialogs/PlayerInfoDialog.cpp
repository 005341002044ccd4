#include "dialogs/PlayerInfoDialog.h"

std::unique_ptr<PlayerInfoDialog> PlayerInfoDialog::createDialog(int) {
    auto dialog = std::make_unique<PlayerInfoDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool PlayerInfoDialog::init() { return initWithTitle("Player"); }
