#pragma once
// One letter (main scene 6, GameManager::kMessage): the message whose id the
// game manager's item id holds, on the letter paper, with its title, who
// sent it (or "To:" and its receiver, for a letter the player sent), its
// date and its text, and three buttons: back to the mailbox, reply and
// delete.
//
// Opening a letter of the Inbox tells the server it has been read, every
// time, read before or not; a letter the player sent is left as the
// receiver keeps it. A reply goes to the other side of the letter: its
// sender, or its receiver when the player sent it.
//
// Delete asks the server and waits: the letter stays on screen until the
// next "Data Updated", which takes the player back to the mailbox unless he
// has left the letter by then. The back key ends the game.

#include <memory>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "store/Message.h"
#include "util/Lifetime.h"

class MessageScene : public engine::Layer {
  public:
    // The engine scene holding the layer at z-order 0; sets the current
    // scene first. Null when the layer fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    // Reads the letter from the store and shows it; see the steps in the
    // source.
    bool init();

    // Button callbacks; the sender is the item pressed.
    void backToMessages(engine::Node* sender);
    void replyToMessage(engine::Node* sender);
    void deleteMessage(engine::Node* sender);
    // The back key ends the game; other keys do nothing.
    void onKeyReleased(engine::KeyCode key, engine::Event& event);

    // The letter as the store had it when the screen was made; an id
    // without a row gives the empty record.
    const Message& message() const { return message_; }
    // Whether Delete has been tapped and the answer is still to come.
    bool isDeleting() const { return deleting_; }
    // Whether the player sent the letter (and it is not one to himself).
    bool isSentByPlayer() const;
    // Who a reply goes to: the letter's other side.
    int correspondent() const;

  private:
    void showHeader(float y0);
    void showBody(float top);
    void showMailbox();

    engine::Size visibleSize_;
    Message message_;
    // From the first tap on Delete until its answer: further taps do
    // nothing.
    bool deleting_ = false;
    // Expires with the screen, for the answers that come after it.
    Lifetime lifetime_;
};
