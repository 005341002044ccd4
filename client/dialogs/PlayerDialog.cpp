/*
 * Builds a player's card as a list of caption rows with a row of buttons at the bottom, and from
 * it the dialog that offers to write to that player. PlayerCard collects rows and buttons first,
 * and addTo then turns them into the table, so everything has to be added before that call.
 * PlayerDialog fills its card in init and replaces itself when a message is to be written.
 */
#include "dialogs/PlayerDialog.h"

#include <algorithm>

#include "dialogs/SendMessageDialog.h"
#include "store/PlayerModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

// With its bottom edge 595 below the frame's top and a height of 539, the list starts 56 points
// below that top.
const engine::Size kTableSize(520, 539);
// The list's bottom edge lies this far below the frame's top.
constexpr float kTableBelowTop = 595;

}  // namespace

void PlayerCard::addStanding(const Player& player) {
    addItem("Player:", player.name, 1);
    addItem("Population:", int2str(player.population), 2);
    addItem("Attacking:", int2str(player.attacking), 3);
    addItem("Defending:", int2str(player.defending), 4);
    addItem("Raid:", int2str(player.robbing), 5);
}

// Rows appear from the top in the order of the calls; the index goes to the row itself and does
// not sort anything.
void PlayerCard::addItem(const std::string& label, const std::string& value, int index) {
    pending_.push_back(TableCell::captionRow(label, value, index));
}

engine::MenuItem* PlayerCard::addButton(const std::string& caption, engine::MenuItem::Callback callback) {
    buttons_.push_back(GameUtilities::createButton(caption, std::move(callback), Vec2(0, 0)));
    // The pointer stays good after buttonRow moves the button into the menu, since only the
    // ownership changes hands and not the object. The position (0, 0) given above holds until the
    // menu aligns its items.
    return buttons_.back().get();
}

// A plain row without a background, its buttons centred in it.
std::unique_ptr<engine::Node> PlayerCard::buttonRow() {
    auto row = engine::Node::create();
    row->setContentSize(engine::Size(kRowWidth, kRowHeight));
    auto menu = engine::Menu::create();
    for (auto& button : buttons_) menu->addItem(std::move(button));
    buttons_.clear();
    menu->alignItemsHorizontally(kButtonPadding);
    menu->setPosition(kRowWidth / 2, kRowHeight / 2);
    menu_ = row->addChild(std::move(menu), ui::kTextZ, ui::kActionTag);
    return row;
}

// The list stacks its first node lowest, so the rows go in from the bottom.
engine::ScrollView* PlayerCard::addTo(engine::Node& dialog, Vec2 frameTopLeft) {
    // Added last, the buttons end up beneath all the caption rows.
    pending_.push_back(buttonRow());
    shown_.clear();
    // The plain pointers are taken while pending_ still owns the rows and before it is reversed,
    // so shown_ runs from top to bottom with the button row at its end.
    for (const auto& row : pending_) shown_.push_back(row.get());
    std::reverse(pending_.begin(), pending_.end());
    auto table = GameUtilities::createTable(std::move(pending_), kTableSize,
                                            Vec2(frameTopLeft.x, frameTopLeft.y - kTableBelowTop));
    // A vector that has been moved from holds no promised content, so it is emptied explicitly.
    pending_.clear();
    return dialog.addChild(std::move(table), ui::kTextZ);
}

std::unique_ptr<PlayerDialog> PlayerDialog::createDialog(int playerId) {
    auto dialog = std::make_unique<PlayerDialog>();
    dialog->playerId = playerId;
    if (!dialog->init()) return nullptr;
    return dialog;
}

// The ranking shows the alliance elsewhere, so the card names it only to
// say that there is none.
bool PlayerDialog::init() {
    const Player player = PlayerModel::getPlayer(playerId);
    if (!initWithTitle(player.name)) return false;
    card_.addStanding(player);
    // Row 6 continues the five rows of addStanding, and it has to come before addTo, which uses up
    // the collected rows.
    if (player.alliance <= 0) addItem("Alliance:", "-", 6);
    card_.addButton("Write Message", [this](engine::Node* sender) { messagePlayer(sender); });
    card_.addTo(*this, Vec2(frameLeft, frameTop));
    return true;
}

void PlayerDialog::addItem(const std::string& label, const std::string& value, int index) {
    card_.addItem(label, value, index);
}

void PlayerDialog::messagePlayer(engine::Node*) {
    ui::replaceDialog(*this, SendMessageDialog::createDialog(playerId, false));
}
