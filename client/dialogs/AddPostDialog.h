#pragma once
// Writing a forum post: a new thread (parent 0) in the forum of `alliance`
// (0 for the public one), or a reply to the opening post `parent` (alliance
// 0: the server knows the thread's forum). The dialog has a title line, a
// text box and "Send".
//
// Sending makes the dialog busy; the screen below rebuilds when the
// server's answer arrives, and that takes a dialog that has sent away. A
// refused or failed post gives "Send" back, with the texts as typed, so that
// the player can mend them and try again; a post without a title is refused
// before it is sent.

#include <functional>
#include <memory>

#include "engine/EditBox.h"
#include "ui/DialogLayer.h"

class AddPostDialog : public DialogLayer {
  public:
    static constexpr int kTitleMaxLength = 25;
    static constexpr int kTextMaxLength = 127;
    // The "Title" label's tag.
    static constexpr int kTitleLabelTag = 200;

    static std::unique_ptr<AddPostDialog> createDialog(int allianceId, int parentId);
    bool init();

    // Sends the post once, however often it is tapped.
    void sendPost(engine::Node* sender);
    // Leaves the busy state: "Send" comes back. Nothing happens to a dialog
    // that has not sent.
    void giveBackSend();
    bool hasSent() const { return sent_; }

    // Runs when the dialog leaves its parent without having sent (the
    // player closed it).
    void setOnClosedUnsent(std::function<void()> closed) { closedUnsent_ = std::move(closed); }
    void onExit() override;

    engine::EditBox* titleInput() const { return title_; }
    engine::EditBox* textInput() const { return text_; }

    // The dialog among the direct children of `parent`, or null.
    static AddPostDialog* openIn(engine::Node& parent);

    int alliance = 0;
    int parent = 0;

  protected:
    void actionAnswered(const RequestOutcome& outcome) override;

  private:
    void addSendButton();

    engine::EditBox* title_ = nullptr;
    engine::EditBox* text_ = nullptr;
    bool sent_ = false;
    std::function<void()> closedUnsent_;
};
