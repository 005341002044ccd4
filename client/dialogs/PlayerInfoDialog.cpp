/*
 * Shows one player's standing from the store and lets the viewer write to him or give at most one
 * alliance order. init() loads the shown player, the viewer and the viewer's alliance, and
 * orderFor() picks the order button from them. Both order handlers pass through takeOrder() before
 * anything goes to the server.
 */
#include "dialogs/PlayerInfoDialog.h"

#include "app/GameManager.h"
#include "dialogs/SendMessageDialog.h"
#include "engine/Menu.h"
#include "net/ServerSide.h"
#include "store/AllianceModel.h"
#include "store/PlayerModel.h"
#include "ui/DialogKit.h"

using engine::Vec2;

std::unique_ptr<PlayerInfoDialog> PlayerInfoDialog::createDialog(int playerId) {
    auto dialog = std::make_unique<PlayerInfoDialog>();
    // Set before init(), which looks the player up by this id.
    dialog->playerId = playerId;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool PlayerInfoDialog::init() {
    const Player player = PlayerModel::getPlayer(playerId);
    if (!initWithTitle(player.name)) return false;
    viewer_ = PlayerModel::getPlayer(GameManager::getInstance()->getPlayerId());
    // Loaded before orderFor() runs, as that reads both members. A viewer without an alliance
    // leaves viewerAlliance_ at its default, which yields no order.
    if (viewer_.alliance > 0) viewerAlliance_ = AllianceModel::getAlliance(viewer_.alliance);

    card_.addStanding(player);
    // Index 6 follows the five rows that addStanding() adds.
    addItem("Alliance:", player.alliance > 0 ? AllianceModel::getAlliance(player.alliance).name : "-", 6);
    card_.addButton("Write Message", [this](engine::Node* sender) { messagePlayer(sender); });
    switch (orderFor(player)) {
        case Order::KickOut:
            card_.addButton("Kick out", [this](engine::Node* sender) { kickPlayer(sender); });
            break;
        case Order::Invite:
            card_.addButton("Invite", [this](engine::Node* sender) { invitePlayer(sender); });
            break;
        case Order::None:
            break;
    }
    // The card collects rows and buttons first and puts them into the list here, so additions
    // belong above this call.
    card_.addTo(*this, Vec2(frameLeft, frameTop));
    return true;
}

// Only the founder gives orders, and none about himself. A viewer whose
// alliance is missing from the store has no founder to be.
PlayerInfoDialog::Order PlayerInfoDialog::orderFor(const Player& shown) const {
    if (viewerAlliance_.ident == 0 || viewerAlliance_.founder != viewer_.ident) return Order::None;
    if (playerId == viewerAlliance_.founder) return Order::None;
    // If player 7 founded alliance 3, he gets "Kick out" on a member of 3, and "Invite" on a
    // player of alliance 5 or of none (0).
    return shown.alliance == viewerAlliance_.ident ? Order::KickOut : Order::Invite;
}

void PlayerInfoDialog::addItem(const std::string& label, const std::string& value, int index) {
    card_.addItem(label, value, index);
}

void PlayerInfoDialog::messagePlayer(engine::Node*) {
    ui::replaceDialog(*this, SendMessageDialog::createDialog(playerId, false));
}

// The card stays as it is after an order, so a second tap before the answer
// would send the same order again; the used button is disabled instead.
bool PlayerInfoDialog::takeOrder(engine::Node* sender) {
    // One flag serves both orders and is never cleared, so a further order takes a newly opened
    // card.
    if (ordered_) return false;
    ordered_ = true;
    if (auto* button = dynamic_cast<engine::MenuItem*>(sender)) button->setEnabled(false);
    return true;
}

void PlayerInfoDialog::invitePlayer(engine::Node* sender) {
    if (!takeOrder(sender)) return;
    // The alliance is the one read in init(), the same that decided which button was shown.
    ServerSide::getInstance()->invitePlayerToAlliance(playerId, viewerAlliance_.ident, sendOrder());
}

void PlayerInfoDialog::kickPlayer(engine::Node* sender) {
    if (!takeOrder(sender)) return;
    ServerSide::getInstance()->kickPlayerFromAlliance(playerId, sendOrder());
}
