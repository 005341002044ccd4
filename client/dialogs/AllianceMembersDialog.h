#pragma once
// An alliance and its members: the alliance's name and ranking values, the
// player's button, and the members in store order, each opening the
// player's card in this dialog's place.
//
// The button is "Leave" on the player's own alliance and "Ask to join" for
// a player in none. A member of another alliance gets no button row: a
// leave names no alliance, so on this page it would leave his own. The
// server judges both.

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "store/Player.h"
#include "ui/DialogLayer.h"

class AllianceMembersDialog : public DialogLayer {
  public:
    static std::unique_ptr<AllianceMembersDialog> createDialog(int allianceId);
    bool init();

    // Rows below the ones added before: a caption with its value, and a
    // member with the button that opens the member's card.
    void addItem(const std::string& label, const std::string& value, int index);
    void addMember(const Player& member, int index);

    // A member's disclosure button; its tag is the member's id.
    void viewPlayer(engine::Node* sender);
    void requestJoiningAlliance(engine::Node* sender);
    void leaveAlliance(engine::Node* sender);

    int allianceId = 0;
    // The members listed, in store order.
    std::vector<Player> members;

    // What the player may do about the alliance shown.
    enum class Offer { Leave, AskToJoin, Nothing };
    Offer offer() const;

  private:
    void addButtonRow(Offer offer);

    std::vector<std::unique_ptr<engine::Node>> pendingRows_;
};
