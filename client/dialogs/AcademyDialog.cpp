#include "dialogs/AcademyDialog.h"

std::unique_ptr<AcademyDialog> AcademyDialog::createDialog() {
    auto dialog = std::make_unique<AcademyDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AcademyDialog::init() { return initWithTitle("Academy"); }
