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
    ui::WritingForm form = ui::addWritingForm(*this, {"Title", "Message", kTitleLength, kBodyLength, "", ""});
    form.lineCaption->setTag(kCaptionTag);
    form.textCaption->setTag(kCaptionTag);
    title_ = form.line;
    body_ = form.text;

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
