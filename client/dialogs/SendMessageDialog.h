#pragma once
// Writing a message: a title of at most 25 letters and a text of at most
// 127, sent either to one player or to every member of the player's
// alliance. Exactly one of `player` and `alliance` is set; the alliance's id
// only chooses the kind of message, since the server delivers to the
// sender's own alliance. Texts go out as typed, empty ones too.
//
// After "Send" the dialog waits for the server: the next "Data Updated"
// closes it, and an "Update Failed" gives the Send button back with the
// texts as they were, so that the player can try again. Screens that
// rebuild themselves on "Data Updated" take the dialog away with them.

#include <memory>

#include "engine/EditBox.h"
#include "engine/EventListener.h"
#include "ui/DialogLayer.h"

class SendMessageDialog : public DialogLayer {
  public:
    // Null when `id` is 0. With `toAlliance` the id is the alliance's,
    // otherwise the addressed player's.
    static std::unique_ptr<SendMessageDialog> createDialog(int id, bool toAlliance);
    bool init();

    // The Send button's callback.
    void sendMessage(engine::Node* sender);

    // Whether a message has gone out and its answer is still to come.
    bool isSending() const { return updated_ != nullptr; }
    engine::EditBox* titleInput() const { return title_; }
    engine::EditBox* bodyInput() const { return body_; }

    int player = 0;
    int alliance = 0;

  private:
    void addSendButton();
    void listenForAnswer();
    void stopListening();
    void answered();
    void failed();

    engine::EditBox* title_ = nullptr;
    engine::EditBox* body_ = nullptr;
    std::shared_ptr<engine::CustomListener> updated_;
    std::shared_ptr<engine::CustomListener> failed_;
};
