/*
 * Filters the store's players down to those who can be invited and shows one row for each. The
 * filtered list is kept as a member, because a tapped button brings back only a player id, which
 * is checked against that list before the player's card opens.
 */
#include "dialogs/AllianceInviteDialog.h"

#include <algorithm>

#include "dialogs/AllianceRows.h"
#include "dialogs/PlayerInfoDialog.h"
#include "store/AllianceModel.h"
#include "store/PlayerModel.h"
#include "ui/DialogKit.h"

std::unique_ptr<AllianceInviteDialog> AllianceInviteDialog::createDialog() {
    auto dialog = std::make_unique<AllianceInviteDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AllianceInviteDialog::init() {
    if (!initWithTitle("Invite Players")) return false;
    // The player's own alliance even when its record is missing.
    const int alliance = AllianceRows::currentPlayer().alliance;
    const int founder = AllianceModel::getAlliance(alliance).founder;
    // Emptied first, so that a repeated init does not list players twice.
    players.clear();
    for (const Player& player : PlayerModel::getPlayersButTheWorld("ident", true)) {
        if (invitable(player, alliance, founder)) players.push_back(player);
    }
    std::vector<std::unique_ptr<engine::Node>> rows;
    int index = 1;
    for (const Player& player : players) {
        rows.push_back(AllianceRows::nameRow(
            player.name, index++, [this](engine::Node* sender) { viewPlayer(sender); }, player.ident));
    }
    AllianceRows::addTable(*this, engine::Vec2(frameLeft, frameTop), std::move(rows));
    return true;
}

// Players without an alliance have alliance 0, which is nobody's alliance
// to be a member of.
bool AllianceInviteDialog::invitable(const Player& player, int alliance, int founder) {
    // For alliance 5 with founder 7, player 7 is refused even if his record names no alliance, a
    // player in alliance 5 is refused as a member, and one in alliance 3 or 0 passes.
    if (founder != 0 && player.ident == founder) return false;
    return alliance == 0 || player.alliance != alliance;
}

void AllianceInviteDialog::viewPlayer(engine::Node* sender) {
    if (!sender) return;
    const int player = sender->tag();
    // A tag that belongs to no listed player is ignored.
    if (std::none_of(players.begin(), players.end(), [player](const Player& p) { return p.ident == player; }))
        return;
    ui::replaceDialog(*this, PlayerInfoDialog::createDialog(player));
}
