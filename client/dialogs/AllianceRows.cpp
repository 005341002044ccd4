#include "dialogs/AllianceRows.h"

#include <algorithm>

#include "app/GameManager.h"
#include "engine/Label.h"
#include "store/PlayerModel.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

const engine::Size kRowSize(AllianceRows::kRowWidth, AllianceRows::kRowHeight);
// At 62 a row, 539 shows eight full rows and most of a ninth; longer lists scroll.
const engine::Size kTableSize(520, 539);
// The list's bottom edge lies this far below the frame's top.
constexpr float kTableBelowTop = 595;

// The two small buttons (112 points wide) side by side at the row's right
// end, 8 points apart; the name keeps clear of them.
constexpr float kSmallButtonHalf = 56;
const Vec2 kViewAt(AllianceRows::kRowWidth - 10 - kSmallButtonHalf, 31);
const Vec2 kAcceptAt(kViewAt.x - 2 * kSmallButtonHalf - 8, 31);
const float kNameRight = kAcceptAt.x - kSmallButtonHalf - 12;

std::unique_ptr<engine::MenuItem> smallButton(const std::string& caption, AllianceRows::Button button,
                                              Vec2 position) {
    // Only the callback is moved out of the button; its tag is a separate number and can still be
    // read in the same call.
    return GameUtilities::createButton(caption, std::move(button.callback), position,
                                       GameUtilities::ButtonSize::Tiny, button.tag);
}

}  // namespace

std::unique_ptr<engine::Node> AllianceRows::nameRow(const std::string& name, int index,
                                                    engine::MenuItem::Callback open, int tag) {
    auto cell = TableCell::create(kRowSize, index);
    cell->setContent(name);
    cell->setDisclosureCallback(std::move(open), tag);
    return cell->render();
}

std::unique_ptr<engine::Node> AllianceRows::requestRow(const std::string& name, int index, Button view,
                                                       Button accept) {
    auto cell = TableCell::create(kRowSize, index);
    cell->setContent(name);
    std::unique_ptr<engine::Node> row = cell->render();
    for (const auto& child : row->children()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get()))
            label->setMaxWidth(kNameRight - label->position().x);
    }
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->addItem(smallButton("Accept", std::move(accept), kAcceptAt));
    menu->addItem(smallButton("View", std::move(view), kViewAt));
    row->addChild(std::move(menu), 1, ui::kActionTag);
    return row;
}

// The table stacks its first row lowest.
engine::ScrollView* AllianceRows::addTable(engine::Node& dialog, Vec2 frameTopLeft,
                                           std::vector<std::unique_ptr<engine::Node>> rowsFromTop) {
    // Callers give A, B, C from the top; reversed to C, B, A, the stacking puts C lowest and A on
    // top.
    std::reverse(rowsFromTop.begin(), rowsFromTop.end());
    // With the frame's top at 800 the list reaches from 205 up to 744, leaving 56 above it. The
    // dialog owns the list, and the returned pointer is valid only as long as the dialog keeps it.
    return dialog.addChild(GameUtilities::createTable(std::move(rowsFromTop), kTableSize,
                                                      Vec2(frameTopLeft.x, frameTopLeft.y - kTableBelowTop)),
                           ui::kTextZ);
}

void AllianceRows::openAbove(engine::Node& current, std::unique_ptr<engine::Node> next) {
    // A dialog that cannot be added is destroyed on return, since next is owned here. Callers may
    // thus pass the result of a createDialog that failed.
    if (current.parent() && next) current.parent()->addChild(std::move(next), kAboveZ);
}

// Looked up anew on each call and returned by value, so a caller that keeps the result does not
// see later changes in the store.
Player AllianceRows::currentPlayer() {
    return PlayerModel::getPlayer(GameManager::getInstance()->getPlayerId());
}
