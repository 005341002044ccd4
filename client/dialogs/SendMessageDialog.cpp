#include "dialogs/SendMessageDialog.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "net/GameEvents.h"
#include "net/ServerSide.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

constexpr int kTitleLength = 25;
constexpr int kBodyLength = 127;
// The tag of the two captions over the inputs.
constexpr int kCaptionTag = 200;

const ui::TextStyle kCaption{ui::kFigureFont, 26, ui::kDarkBrown};

}  // namespace

std::unique_ptr<SendMessageDialog> SendMessageDialog::createDialog(int id, bool toAlliance) {
    if (id == 0) return nullptr;
    auto dialog = std::make_unique<SendMessageDialog>();
    (toAlliance ? dialog->alliance : dialog->player) = id;
    if (!dialog->init()) return nullptr;
    return dialog;
}

// The inputs and their captions count down from the frame's top left
// corner; Send sits in the frame's lower right.
bool SendMessageDialog::init() {
    if (!initWithTitle("Write Message")) return false;
    const float x = frameLeft, y = frameTop;

    title_ = addChild(GameUtilities::createInput("", Vec2(x + 30, y - 130), Vec2(0, 0.5f), kTitleLength),
                      ui::kContentZ);
    ui::addText(*this, "Title", kCaption, Vec2(x + 40, y - 90), ui::kTextZ, Vec2(0, 0.5f))
        ->setTag(kCaptionTag);

    auto body = engine::EditBox::create(engine::Size(460, 300), "textarea_input.png");
    body->setPosition(x + 30, y - 380);
    body->setAnchor(Vec2(0, 0.5f));
    body->setFont(ui::kFigureFont, 26);
    body->setFontColor(engine::Color(0, 0, 255));
    body->setMaxLength(kBodyLength);
    body->setReturnType(engine::EditBox::ReturnType::Done);
    body_ = addChild(std::move(body), ui::kContentZ);
    ui::addText(*this, "Message", kCaption, Vec2(x + 40, y - 190), ui::kTextZ, Vec2(0, 0.5f))
        ->setTag(kCaptionTag);

    addSendButton();
    return true;
}

void SendMessageDialog::addSendButton() {
    auto send = GameUtilities::createButton(
        "Send", [this](engine::Node* sender) { sendMessage(sender); },
        Vec2(visibleSize.width / 2 + 168, visibleSize.height / 2 - 262));
    auto menu = engine::Menu::create(std::move(send));
    menu->setPosition(0, 0);
    addChild(std::move(menu), ui::kTextZ, ui::kActionTag);
}

// The busy state takes the button away; the check keeps a second call
// before the answer from sending the message twice all the same.
void SendMessageDialog::sendMessage(engine::Node*) {
    if (isSending()) return;
    startAction();
    listenForAnswer();
    ServerSide* server = ServerSide::getInstance();
    if (player != 0) {
        server->sendMessage(player, title_->text(), body_->text());
    } else if (alliance != 0) {
        server->sendMessageToAlliance(title_->text(), body_->text());
    }
}

// Over the letter and the rankings nothing else would ever end the waiting,
// so the dialog hears the answer itself. The listeners are the dialog's and
// go with it, whoever closes it.
void SendMessageDialog::listenForAnswer() {
    engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
    updated_ = dispatcher.addCustomListener(
        events::kDataUpdated, [this](engine::CustomEvent&) { answered(); }, this);
    failed_ = dispatcher.addCustomListener(
        events::kUpdateFailed, [this](engine::CustomEvent&) { failed(); }, this);
}

void SendMessageDialog::stopListening() {
    engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
    for (auto* listener : {&updated_, &failed_}) {
        if (*listener) dispatcher.removeListener(*listener);
        listener->reset();
    }
}

void SendMessageDialog::answered() {
    stopListening();
    closeDialog(this);
}

// "Wait a Moment..." (tagged as an action) gives way to Send again; the
// inputs were never touched.
void SendMessageDialog::failed() {
    stopListening();
    while (removeChildByTag(ui::kActionTag)) {
    }
    addSendButton();
}
