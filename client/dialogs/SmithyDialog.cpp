#include "dialogs/SmithyDialog.h"

std::unique_ptr<SmithyDialog> SmithyDialog::createDialog() {
    auto dialog = std::make_unique<SmithyDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool SmithyDialog::init() { return initWithTitle("Smithy"); }
