#pragma once
// The mailbox (main scene 5, GameManager::kMessageList): the player's
// messages in two folders, the Inbox and the Outbox, each a scrolling list
// with the folder switch at its top. A row shows whether the message has
// been read, its title (in the Outbox with "To:" and the receiver below it)
// and its date on two lines; its button opens the letter (scene 6) with the
// message's id handed over through the game manager's item id.
//
// The screen reads the store when it is built and when the folder changes,
// and listens to nothing from the server: the letter scene's changes reach
// it because every visit builds it afresh. The back key ends the game.

#include <memory>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Scene.h"

class MessagesScene : public engine::Layer {
  public:
    // The tag of the Inbox button; switchFolder shows the Inbox for it and
    // the Outbox for any other sender.
    static constexpr int kInboxTag = 5000;

    // The engine scene holding the layer at z-order 0; sets the current
    // scene first. Null when the layer fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    // Starts on the Inbox.
    bool init();

    // Builds the whole screen for the folder on show; see the steps in the
    // source.
    void showMessages();
    // The row above the messages: "Inbox" and "Outbox", the one on show
    // disabled.
    std::unique_ptr<engine::Node> getTopSwitch();

    // Button callbacks; the sender is the item pressed.
    void switchFolder(engine::Node* sender);
    // Opens the letter whose id is the sender's tag.
    void showMessage(engine::Node* sender);
    void goBack(engine::Node* sender);
    // The back key ends the game; other keys do nothing.
    void onKeyReleased(engine::KeyCode key, engine::Event& event);

    bool showsInbox() const { return inbox_; }

  private:
    engine::Size visibleSize_;
    bool inbox_ = true;
};
