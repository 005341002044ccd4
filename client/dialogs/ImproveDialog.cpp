#include "dialogs/ImproveDialog.h"

std::unique_ptr<ImproveDialog> ImproveDialog::createDialog(int) {
    auto dialog = std::make_unique<ImproveDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ImproveDialog::init() { return initWithTitle("Improve Unit"); }
