#pragma once
// The alliances' invitations to the player, in store order: "View" opens
// the alliance's member list over this one, which stays beneath, and
// "Accept" accepts the invitation and leaves the dialog busy until the
// answer rebuilds the screen.

#include <memory>
#include <vector>

#include "store/Request.h"
#include "ui/DialogLayer.h"

class InvitationsDialog : public DialogLayer {
  public:
    static std::unique_ptr<InvitationsDialog> createDialog();
    bool init();

    // "View"; its tag is the invitation's alliance.
    void viewAlliance(engine::Node* sender);
    // "Accept"; its tag is the invitation's id.
    void joinAlliance(engine::Node* sender);

    std::vector<Request> invitations;
};
