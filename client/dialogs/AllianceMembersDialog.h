#pragma once
// An alliance and its members: the alliance's name and ranking values, one
// button for the player, and the members in store order, each opening the
// player's card in this dialog's place.
//
// The button is "Leave" for a player in any alliance and "Ask to join" for
// one in none; it looks only at whether the player has an alliance, so a
// member of another alliance who opens this list leaves their own. The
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

  private:
    void addButtonRow(bool inAlliance);

    std::vector<std::unique_ptr<engine::Node>> pendingRows_;
};
