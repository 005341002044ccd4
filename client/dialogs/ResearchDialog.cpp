#include "dialogs/ResearchDialog.h"

std::unique_ptr<ResearchDialog> ResearchDialog::createDialog(int) {
    auto dialog = std::make_unique<ResearchDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ResearchDialog::init() { return initWithTitle("Research Unit"); }
