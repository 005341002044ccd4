#include "dialogs/AddPostDialog.h"

std::unique_ptr<AddPostDialog> AddPostDialog::createDialog(int allianceId, int parentId) {
    auto dialog = std::make_unique<AddPostDialog>();
    dialog->alliance = allianceId;
    dialog->parent = parentId;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AddPostDialog::init() { return initWithTitle("Add Post"); }
