#pragma once
// Writing a forum post: a new thread, or a reply to one.

#include <memory>

#include "ui/DialogLayer.h"

class AddPostDialog : public DialogLayer {
  public:
    static std::unique_ptr<AddPostDialog> createDialog(int allianceId, int parentId);
    bool init();

    int alliance = 0;
    int parent = 0;
};
