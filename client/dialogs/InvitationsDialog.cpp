/*
 * Builds one row for each invitation in the store and turns a tap on either of its buttons into
 * opening a member list or sending an acceptance. init() copies the invitations into the dialog,
 * and both handlers look the tapped button's tag up in that copy, not in the store, before they
 * act.
 */
#include "dialogs/InvitationsDialog.h"

#include <algorithm>

#include "dialogs/AllianceMembersDialog.h"
#include "dialogs/AllianceRows.h"
#include "net/ServerSide.h"
#include "store/AllianceModel.h"
#include "store/RequestModel.h"

std::unique_ptr<InvitationsDialog> InvitationsDialog::createDialog() {
    auto dialog = std::make_unique<InvitationsDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

// The buttons carry the invitation's own ids, so that an alliance missing
// from the store still opens and can be accepted.
bool InvitationsDialog::init() {
    if (!initWithTitle("Invitations")) return false;
    invitations = RequestModel::getInvitations();
    std::vector<std::unique_ptr<engine::Node>> rows;
    int index = 1;
    for (const Request& invitation : invitations) {
        rows.push_back(AllianceRows::requestRow(
            AllianceModel::getAlliance(invitation.alliance).name, index++,
            {[this](engine::Node* sender) { viewAlliance(sender); }, invitation.alliance},
            {[this](engine::Node* sender) { joinAlliance(sender); }, invitation.ident}));
    }
    // With no invitations the table gets no rows, and init() still succeeds.
    AllianceRows::addTable(*this, engine::Vec2(frameLeft, frameTop), std::move(rows));
    return true;
}

void InvitationsDialog::viewAlliance(engine::Node* sender) {
    if (!sender) return;
    // An alliance id here, whereas joinAlliance() reads an invitation id from its button; the two
    // must not be swapped.
    const int alliance = sender->tag();
    if (std::none_of(invitations.begin(), invitations.end(),
                     [alliance](const Request& invitation) { return invitation.alliance == alliance; }))
        return;
    AllianceRows::openAbove(*this, AllianceMembersDialog::createDialog(alliance));
}

void InvitationsDialog::joinAlliance(engine::Node* sender) {
    if (!sender) return;
    const int request = sender->tag();
    if (std::none_of(invitations.begin(), invitations.end(),
                     [request](const Request& invitation) { return invitation.ident == request; }))
        return;
    // startAction() runs only once the id has been found, so an unknown tag never leaves the
    // dialog waiting for an answer.
    ServerSide::getInstance()->acceptInvitation(request, startAction());
}
