#pragma once
// The founder's list of players who asked to join, in store order: "View"
// opens the player's card in this dialog's place, and "Accept" takes the
// player in and leaves the dialog busy until the answer rebuilds the
// screen.

#include <memory>
#include <vector>

#include "store/Request.h"
#include "ui/DialogLayer.h"

class AllianceJoinersDialog : public DialogLayer {
  public:
    static std::unique_ptr<AllianceJoinersDialog> createDialog();
    bool init();

    // "View"; its tag is the asking player.
    void viewPlayer(engine::Node* sender);
    // "Accept"; its tag is the request's id.
    void acceptPlayer(engine::Node* sender);

    std::vector<Request> requests;
};
