/*
 * Fills two input boxes from the current player's alliance record and sends either their contents
 * or a leave request to the server. The boxes are built first and the buttons after them; each
 * button's callback hands the server call the result of startAction(), which ties the answer to
 * this dialog. Nothing is written to the store here.
 */
#include "dialogs/AllianceInfoDialog.h"

#include "dialogs/AllianceRows.h"
#include "engine/Menu.h"
#include "net/ServerSide.h"
#include "store/AllianceModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

// Both limits come from the constants shared by the alliance dialogs, so a change there reaches
// these boxes too.
constexpr int kNameLength = AllianceRows::kNameLength;
constexpr int kDescriptionLength = AllianceRows::kDescriptionLength;
constexpr int kCaptionTag = AllianceRows::kCaptionTag;
const ui::TextStyle kCaption{ui::kFigureFont, AllianceRows::kCaptionSize, ui::kDarkBrown};

}  // namespace

std::unique_ptr<AllianceInfoDialog> AllianceInfoDialog::createDialog() {
    auto dialog = std::make_unique<AllianceInfoDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AllianceInfoDialog::init() {
    if (!initWithTitle("Alliance Info")) return false;
    // A copy taken once: the boxes do not follow later changes of the store while the dialog is
    // open.
    const Alliance alliance = AllianceModel::getAlliance(AllianceRows::currentPlayer().alliance);
    const float x = frameLeft, y = frameTop;
    const Vec2 leftMiddle(0, 0.5f);

    // The dialog owns the box as its child; name_ only points to it, for reading the text when
    // "Update" is tapped. Offsets run downwards from the frame's top, so the caption at 140 stands
    // above its box at 180.
    name_ =
        addChild(GameUtilities::createInput(alliance.name, Vec2(x + 30, y - 180), leftMiddle, kNameLength),
                 ui::kContentZ);
    ui::addText(*this, "Alliance name", kCaption, Vec2(x + 40, y - 140), ui::kTextZ, leftMiddle)
        ->setTag(kCaptionTag);
    description_ = addChild(GameUtilities::createInput(alliance.description, Vec2(x + 30, y - 280),
                                                       leftMiddle, kDescriptionLength),
                            ui::kContentZ);
    ui::addText(*this, "Alliance description", kCaption, Vec2(x + 40, y - 240), ui::kTextZ, leftMiddle)
        ->setTag(kCaptionTag);

    addButtons();
    return true;
}

// A leave names no alliance: it is offered only while the player is in the
// alliance this editor shows, his own.
bool AllianceInfoDialog::offersLeave() { return AllianceRows::currentPlayer().alliance != 0; }

// Whether "Leave" appears is settled here, when the menu is built.
void AllianceInfoDialog::addButtons() {
    const float w = visibleSize.width, h = visibleSize.height;
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->addItem(GameUtilities::createButton(
        "Update", [this](engine::Node* sender) { updateAlliance(sender); }, Vec2(w / 2 + 168, h / 2 - 262)));
    if (offersLeave()) {
        menu->addItem(GameUtilities::createButton(
            "Leave", [this](engine::Node* sender) { leaveAlliance(sender); },
            Vec2(w / 2 - 168, h / 2 - 262)));
    }
    addChild(std::move(menu), ui::kTextZ, ui::kActionTag);
}

// Reads the boxes at the moment of the tap and sends them unchecked, even when they are empty or
// unchanged.
void AllianceInfoDialog::updateAlliance(engine::Node*) {
    ServerSide::getInstance()->updateAlliance(name_->text(), description_->text(), startAction());
}

void AllianceInfoDialog::leaveAlliance(engine::Node*) {
    // Asked again at the tap, since the player's record may have lost its alliance after the
    // button was made.
    if (!offersLeave()) return;
    ServerSide::getInstance()->leaveAlliance(startAction());
}
