/*
 * Lists the store's joining requests with two buttons each, one leading to the asking player's
 * card and one sending the acceptance to the server. The requests are kept as a member, and both
 * handlers look the tapped button's tag up in them before they act.
 */
#include "dialogs/AllianceJoinersDialog.h"

#include <algorithm>

#include "dialogs/AllianceRows.h"
#include "dialogs/PlayerInfoDialog.h"
#include "net/ServerSide.h"
#include "store/PlayerModel.h"
#include "store/RequestModel.h"
#include "ui/DialogKit.h"

std::unique_ptr<AllianceJoinersDialog> AllianceJoinersDialog::createDialog() {
    auto dialog = std::make_unique<AllianceJoinersDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

// The buttons carry the request's own ids, so that a player missing from
// the store can still be looked at and accepted.
bool AllianceJoinersDialog::init() {
    if (!initWithTitle("Joining Requests")) return false;
    requests = RequestModel::getRequests();
    std::vector<std::unique_ptr<engine::Node>> rows;
    int index = 1;
    for (const Request& request : requests) {
        // The two tags are different ids: for request 12 from player 7, "View" carries 7 and
        // "Accept" carries 12. Each handler must therefore search the matching field.
        rows.push_back(AllianceRows::requestRow(
            PlayerModel::getPlayer(request.player).name, index++,
            {[this](engine::Node* sender) { viewPlayer(sender); }, request.player},
            {[this](engine::Node* sender) { acceptPlayer(sender); }, request.ident}));
    }
    AllianceRows::addTable(*this, engine::Vec2(frameLeft, frameTop), std::move(rows));
    return true;
}

void AllianceJoinersDialog::viewPlayer(engine::Node* sender) {
    if (!sender) return;
    const int player = sender->tag();
    if (std::none_of(requests.begin(), requests.end(),
                     [player](const Request& request) { return request.player == player; }))
        return;
    // Comes last, as this dialog gives up its place to the card here.
    ui::replaceDialog(*this, PlayerInfoDialog::createDialog(player));
}

void AllianceJoinersDialog::acceptPlayer(engine::Node* sender) {
    if (!sender) return;
    const int request = sender->tag();
    if (std::none_of(requests.begin(), requests.end(),
                     [request](const Request& listed) { return listed.ident == request; }))
        return;
    // The request stays in the list after it is sent; only the busy state that startAction()
    // begins marks it as under way.
    ServerSide::getInstance()->acceptPlayer(request, startAction());
}
