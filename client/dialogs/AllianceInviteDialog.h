#pragma once
// The founder's list of players to invite, by id: every player of the store
// but the world's own, the alliance's founder and its members. Each opens the player's card,
// where "Invite" is, in this dialog's place.

#include <memory>
#include <vector>

#include "store/Player.h"
#include "ui/DialogLayer.h"

class AllianceInviteDialog : public DialogLayer {
  public:
    static std::unique_ptr<AllianceInviteDialog> createDialog();
    bool init();

    // Whether the player may be invited to the alliance (an id, 0 for none)
    // with that founder (0 when unknown): neither the founder nor a member.
    static bool invitable(const Player& player, int alliance, int founder);

    // A player's disclosure button; its tag is the player's id.
    void viewPlayer(engine::Node* sender);

    std::vector<Player> players;
};
