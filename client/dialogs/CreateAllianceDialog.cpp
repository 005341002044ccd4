#include "dialogs/CreateAllianceDialog.h"

#include "dialogs/AllianceRows.h"
#include "engine/Menu.h"
#include "net/ServerSide.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

// Limits and caption tag are taken from AllianceRows, so a change there also changes this form.
constexpr int kNameLength = AllianceRows::kNameLength;
constexpr int kDescriptionLength = AllianceRows::kDescriptionLength;
constexpr int kCaptionTag = AllianceRows::kCaptionTag;

}  // namespace

std::unique_ptr<CreateAllianceDialog> CreateAllianceDialog::createDialog() {
    auto dialog = std::make_unique<CreateAllianceDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

// A one-line name box and a tall description box, the way a letter is
// written; "Create" sits in the frame's lower right.
bool CreateAllianceDialog::init() {
    if (!initWithTitle("Create Alliance")) return false;
    ui::WritingForm form = ui::addWritingForm(
        *this, {"Alliance name", "Alliance description", kNameLength, kDescriptionLength, "", ""});
    // Both captions carry the same tag, so the tag alone can't tell them apart.
    form.lineCaption->setTag(kCaptionTag);
    form.textCaption->setTag(kCaptionTag);
    name_ = form.line;
    description_ = form.text;

    auto create = GameUtilities::createButton(
        "Create", [this](engine::Node* sender) { createAlliance(sender); },
        Vec2(visibleSize.width / 2 + 168, visibleSize.height / 2 - 262));
    auto menu = engine::Menu::create(std::move(create));
    // With the menu at the origin, the button's position, worked out from the visible size, holds
    // in the dialog's own coordinates.
    menu->setPosition(0, 0);
    addChild(std::move(menu), ui::kTextZ, ui::kActionTag);
    return true;
}

void CreateAllianceDialog::createAlliance(engine::Node*) {
    ServerSide::getInstance()->createAlliance(name_->text(), description_->text(), startAction());
}
