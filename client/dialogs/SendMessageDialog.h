#pragma once
// Writing a message: a title of at most 25 letters and a text of at most
// 127, sent either to one player or to every member of the player's
// alliance. Exactly one of `player` and `alliance` is set; the alliance's id
// only chooses the kind of message, since the server delivers to the
// sender's own alliance. Texts go out as typed; an empty text is a letter,
// an empty title is not (the server refuses it, and so does the dialog,
// before sending).
//
// After "Send" the dialog waits for the answer to its own letter: a letter
// taken closes it, and a refusal (with the server's reason shown above it)
// or a failure gives the Send button back with the texts as they were, so
// that the player can mend them and try again. Screens that rebuild
// themselves on "Data Updated" take the dialog away with them.

#include <memory>

#include "engine/EditBox.h"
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
    bool isSending() const { return isBusy(); }
    engine::EditBox* titleInput() const { return title_; }
    engine::EditBox* bodyInput() const { return body_; }

    int player = 0;
    int alliance = 0;

  protected:
    void actionAnswered(const RequestOutcome& outcome) override;

  private:
    void addSendButton();

    engine::EditBox* title_ = nullptr;
    engine::EditBox* body_ = nullptr;
};
