#include "dialogs/AddPostDialog.h"

#include <utility>
#include <vector>

#include "net/ServerSide.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

constexpr engine::Size kTextBoxSize{460, 300};
constexpr float kInputFontSize = 26;
constexpr engine::Color kInputBlue{0, 0, 255};

}  // namespace

std::unique_ptr<AddPostDialog> AddPostDialog::createDialog(int allianceId, int parentId) {
    auto dialog = std::make_unique<AddPostDialog>();
    dialog->alliance = allianceId;
    dialog->parent = parentId;
    if (!dialog->init()) return nullptr;
    return dialog;
}

// Everything is laid out from the frame's top left corner (X, Y).
bool AddPostDialog::init() {
    if (!initWithTitle("Write Post")) return false;
    const float X = frameLeft, Y = frameTop;
    const ui::TextStyle caption{ui::kFigureFont, kInputFontSize, ui::kDarkBrown};

    ui::addText(*this, "Title", caption, Vec2(X + 40, Y - 90), ui::kTextZ, Vec2(0, 0.5f))
        ->setTag(kTitleLabelTag);
    auto title = GameUtilities::createInput("", Vec2(X + 30, Y - 130), Vec2(0, 0.5f), kTitleMaxLength);
    title_ = addChild(std::move(title), ui::kTextZ);

    ui::addText(*this, "Message", caption, Vec2(X + 40, Y - 190), ui::kTextZ, Vec2(0, 0.5f));
    auto text = engine::EditBox::create(kTextBoxSize, "textarea_input.png");
    text->setPosition(X + 30, Y - 380);
    text->setAnchor(Vec2(0, 0.5f));
    text->setFont(ui::kFigureFont, kInputFontSize);
    text->setFontColor(kInputBlue);
    text->setMaxLength(kTextMaxLength);
    text->setReturnType(engine::EditBox::ReturnType::Done);
    text_ = addChild(std::move(text), ui::kTextZ);

    addSendButton();
    return true;
}

void AddPostDialog::addSendButton() {
    std::vector<std::unique_ptr<engine::MenuItem>> buttons;
    buttons.push_back(GameUtilities::createButton(
        "Send", [this](engine::Node* sender) { sendPost(sender); },
        Vec2(visibleSize.width / 2 + 168, visibleSize.height / 2 - 262), GameUtilities::ButtonSize::Normal,
        ui::kActionTag));
    ui::addActions(*this, std::move(buttons));
}

// Two taps in one frame both reach the button before the busy state has
// taken it away; the flag keeps the second from sending again.
void AddPostDialog::sendPost(engine::Node*) {
    if (sent_) return;
    sent_ = true;
    startAction();
    ServerSide::getInstance()->createForumPost(parent, alliance, title_->text(), text_->text());
}

// The busy label carries the action tag, so taking the tagged children away
// leaves the dialog as it was before sending.
void AddPostDialog::giveBackSend() {
    if (!sent_) return;
    sent_ = false;
    while (removeChildByTag(ui::kActionTag)) {
    }
    addSendButton();
}

void AddPostDialog::onExit() {
    DialogLayer::onExit();
    if (!sent_ && closedUnsent_) {
        auto closed = std::move(closedUnsent_);
        closedUnsent_ = nullptr;
        closed();
    }
}

AddPostDialog* AddPostDialog::openIn(engine::Node& parent) {
    for (const auto& child : parent.children()) {
        if (auto* dialog = dynamic_cast<AddPostDialog*>(child.get())) return dialog;
    }
    return nullptr;
}
