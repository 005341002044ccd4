/*
 * Shows one alliance as a table of figures, an optional button and its members. Rows are first
 * collected in a pending list, in the order they are added, and handed to the table in one go at
 * the end of init. What the player may do is worked out from his own alliance and the one shown,
 * once to choose the button and again when it is tapped.
 */
#include "dialogs/AllianceMembersDialog.h"

#include <algorithm>

#include "dialogs/AllianceRows.h"
#include "dialogs/PlayerInfoDialog.h"
#include "engine/Menu.h"
#include "net/ServerSide.h"
#include "store/AllianceModel.h"
#include "store/PlayerModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

// The alliance's figures fill the rows up to the button row (6); the
// members' heading and the members follow it.
constexpr int kMembersRowIndex = 7;
constexpr int kFirstMemberIndex = 8;

}  // namespace

// The id has to be set before init, which reads it for the figures, the members and the button.
std::unique_ptr<AllianceMembersDialog> AllianceMembersDialog::createDialog(int allianceId) {
    auto dialog = std::make_unique<AllianceMembersDialog>();
    dialog->allianceId = allianceId;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AllianceMembersDialog::init() {
    if (!initWithTitle("Alliance Members")) return false;
    const Alliance alliance = AllianceModel::getAlliance(allianceId);
    members = PlayerModel::getPlayersInAlliance(allianceId);

    addItem("Name:", alliance.name, 1);
    addItem("Population:", int2str(alliance.population), 2);
    addItem("Attacking:", int2str(alliance.attacking), 3);
    addItem("Defending:", int2str(alliance.defending), 4);
    addItem("Raid:", int2str(alliance.robbing), 5);
    // Without the button row the rows below it move up one, so that the
    // backgrounds keep alternating.
    const bool buttonRow = offer() != Offer::Nothing;
    if (buttonRow) addButtonRow(offer());
    // With a button the heading has index 7 and the members start at 8; without one the heading
    // takes 6 and the members start at 7.
    const int shift = buttonRow ? 0 : 1;
    addItem("Members", "", kMembersRowIndex - shift);
    int index = kFirstMemberIndex - shift;
    for (const Player& member : members) addMember(member, index++);

    // The table takes over the rows here, and the clear leaves the moved-from list empty for
    // certain. A row added after this point would only wait in the list and not be shown.
    AllianceRows::addTable(*this, Vec2(frameLeft, frameTop), std::move(pendingRows_));
    pendingRows_.clear();
    return true;
}

void AllianceMembersDialog::addItem(const std::string& label, const std::string& value, int index) {
    pendingRows_.push_back(TableCell::captionRow(label, value, index));
}

void AllianceMembersDialog::addMember(const Player& member, int index) {
    pendingRows_.push_back(AllianceRows::nameRow(
        member.name, index, [this](engine::Node* sender) { viewPlayer(sender); }, member.ident));
}

// Works from the player's present record on each call: own alliance 4 on page 4 gives Leave, 4 on
// page 9 gives Nothing, and 0 gives AskToJoin. Having no alliance is tested first, so that 0 never
// counts as a match with a page whose id is 0.
AllianceMembersDialog::Offer AllianceMembersDialog::offer() const {
    const int own = AllianceRows::currentPlayer().alliance;
    if (own == 0) return Offer::AskToJoin;
    return own == allianceId ? Offer::Leave : Offer::Nothing;
}

// A dark row of its own with the one button in its middle.
void AllianceMembersDialog::addButtonRow(Offer offer) {
    auto row = engine::Node::create();
    row->setContentSize(engine::Size(AllianceRows::kRowWidth, AllianceRows::kRowHeight));
    ui::addPicture(*row, "sback2.png", Vec2(1, 0), ui::kFrameZ);

    const Vec2 middle(AllianceRows::kRowWidth / 2, AllianceRows::kRowHeight / 2);
    auto button =
        offer == Offer::Leave
            ? GameUtilities::createButton(
                  "Leave", [this](engine::Node* sender) { leaveAlliance(sender); }, middle)
            : GameUtilities::createButton(
                  "Ask to join", [this](engine::Node* sender) { requestJoiningAlliance(sender); }, middle);
    // The menu sits at the row's origin, so the button's position, the middle of the row, holds in
    // the row's own coordinates.
    auto menu = engine::Menu::create(std::move(button));
    menu->setPosition(0, 0);
    row->addChild(std::move(menu), 1);
    pendingRows_.push_back(std::move(row));
}

void AllianceMembersDialog::viewPlayer(engine::Node* sender) {
    if (!sender) return;
    const int player = sender->tag();
    // Only ids of the members listed at init are accepted; any other tag does nothing.
    if (std::none_of(members.begin(), members.end(), [player](const Player& m) { return m.ident == player; }))
        return;
    ui::replaceDialog(*this, PlayerInfoDialog::createDialog(player));
}

// The dialog stays, busy, until the answer rebuilds the screen.
void AllianceMembersDialog::requestJoiningAlliance(engine::Node*) {
    // The button was chosen when the dialog was built; by now the player may have joined an
    // alliance, and then nothing is sent.
    if (offer() != Offer::AskToJoin) return;
    ServerSide::getInstance()->joinAlliance(allianceId, startAction());
}

void AllianceMembersDialog::leaveAlliance(engine::Node*) {
    if (offer() != Offer::Leave) return;
    ServerSide::getInstance()->leaveAlliance(startAction());
    // Unlike asking to join, leaving closes the dialog at once. This comes after the request,
    // because startAction() still needs the dialog.
    closeDialog(this);
}
