#pragma once
// A player's card as the alliance dialogs open it: the player's standing and
// alliance, a button to write to him and, for the founder of the viewer's
// alliance, the order that fits the player: "Kick out" for a member, "Invite"
// for anyone else. The founder's own card carries no order, and nobody else
// is offered one. The server decides whether an order holds; the card sends
// each order once, without waiting, and does not follow later answers.

#include <memory>
#include <string>

#include "dialogs/PlayerDialog.h"
#include "engine/Node.h"
#include "store/Alliance.h"
#include "store/Player.h"
#include "ui/DialogLayer.h"

class PlayerInfoDialog : public DialogLayer {
  public:
    static std::unique_ptr<PlayerInfoDialog> createDialog(int playerId);
    bool init();

    void addItem(const std::string& label, const std::string& value, int index);
    // Puts the message dialog addressed to the player in the card's place.
    void messagePlayer(engine::Node* sender);
    void invitePlayer(engine::Node* sender);
    void kickPlayer(engine::Node* sender);

    int playerId = 0;
    const PlayerCard& card() const { return card_; }

  private:
    enum class Order { None, Invite, KickOut };
    // Which order the viewer may give about the shown player.
    Order orderFor(const Player& shown) const;
    // Marks the order button used; false when an order went out already.
    bool takeOrder(engine::Node* sender);

    PlayerCard card_;
    Player viewer_;
    Alliance viewerAlliance_;  // `ident` 0 when the viewer is in none
    bool ordered_ = false;
};
