#pragma once
// A player's card, opened from the player ranking: the player's name and
// standing, one row each, and a button to write to him. The card is built
// once from the store and does not follow later answers; a player the store
// does not know shows an empty name and zeros.
//
// PlayerCard is the layout that this card and the alliance dialogs' card
// (PlayerInfoDialog) share: caption-and-value rows from the top, then a row
// of buttons side by side, in the frame's list.

#include <memory>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "store/Player.h"
#include "ui/DialogLayer.h"

class PlayerCard {
  public:
    static constexpr float kRowWidth = 518;
    static constexpr float kRowHeight = 62;
    static constexpr float kButtonPadding = 15;

    // Rows 1 to 5: the player's name, population, attack, defence and raids.
    void addStanding(const Player& player);
    // A row below the ones added before: content = the caption, content2 =
    // the value, the index as the row's style.
    void addItem(const std::string& label, const std::string& value, int index);
    // A normal-size action button (tag 150) for the button row, left to right.
    engine::MenuItem* addButton(const std::string& caption, engine::MenuItem::Callback callback);

    // Puts the rows, the button row last, into the list of 520 x 539 whose
    // bottom edge is 595 below the frame's top, at the text z-order.
    engine::ScrollView* addTo(engine::Node& dialog, engine::Vec2 frameTopLeft);

    // The rows from the top, the button row last; they belong to the list.
    const std::vector<engine::Node*>& rows() const { return shown_; }
    engine::Menu* buttons() const { return menu_; }

  private:
    std::unique_ptr<engine::Node> buttonRow();

    std::vector<std::unique_ptr<engine::Node>> pending_;
    std::vector<std::unique_ptr<engine::MenuItem>> buttons_;
    std::vector<engine::Node*> shown_;
    engine::Menu* menu_ = nullptr;
};

class PlayerDialog : public DialogLayer {
  public:
    static std::unique_ptr<PlayerDialog> createDialog(int playerId);
    bool init();

    void addItem(const std::string& label, const std::string& value, int index);
    // Puts the message dialog addressed to the player in the card's place.
    void messagePlayer(engine::Node* sender);

    int playerId = 0;
    const PlayerCard& card() const { return card_; }

  private:
    PlayerCard card_;
};
