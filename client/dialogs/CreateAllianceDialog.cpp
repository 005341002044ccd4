#include "dialogs/CreateAllianceDialog.h"

#include "dialogs/AllianceRows.h"
#include "engine/Menu.h"
#include "net/ServerSide.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

constexpr int kNameLength = AllianceRows::kNameLength;
constexpr int kDescriptionLength = AllianceRows::kDescriptionLength;
constexpr int kCaptionTag = AllianceRows::kCaptionTag;
const ui::TextStyle kCaption{ui::kFigureFont, AllianceRows::kCaptionSize, ui::kDarkBrown};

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
    const float x = frameLeft, y = frameTop;
    const Vec2 leftMiddle(0, 0.5f);

    name_ = addChild(GameUtilities::createInput("", Vec2(x + 30, y - 130), leftMiddle, kNameLength),
                     ui::kContentZ);
    ui::addText(*this, "Alliance name", kCaption, Vec2(x + 40, y - 90), ui::kTextZ, leftMiddle)
        ->setTag(kCaptionTag);

    auto description = engine::EditBox::create(engine::Size(460, 300), "textarea_input.png");
    description->setPosition(x + 30, y - 380);
    description->setAnchor(leftMiddle);
    description->setFont(ui::kFigureFont, 26);
    description->setFontColor(engine::Color(0, 0, 255));
    description->setMaxLength(kDescriptionLength);
    description->setReturnType(engine::EditBox::ReturnType::Done);
    description_ = addChild(std::move(description), ui::kContentZ);
    ui::addText(*this, "Alliance description", kCaption, Vec2(x + 40, y - 190), ui::kTextZ, leftMiddle)
        ->setTag(kCaptionTag);

    auto create = GameUtilities::createButton(
        "Create", [this](engine::Node* sender) { createAlliance(sender); },
        Vec2(visibleSize.width / 2 + 168, visibleSize.height / 2 - 262));
    auto menu = engine::Menu::create(std::move(create));
    menu->setPosition(0, 0);
    addChild(std::move(menu), ui::kTextZ, ui::kActionTag);
    return true;
}

void CreateAllianceDialog::createAlliance(engine::Node*) {
    startAction();
    ServerSide::getInstance()->createAlliance(name_->text(), description_->text());
}
