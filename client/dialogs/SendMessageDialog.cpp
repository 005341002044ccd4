#include "dialogs/SendMessageDialog.h"

#include "engine/Menu.h"
#include "net/ServerSide.h"
#include "rules/Notices.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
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
// before the answer from sending the message twice all the same. A letter
// without a title is refused here, in the server's words, before anything is
// sent.
void SendMessageDialog::sendMessage(engine::Node*) {
    if (isSending()) return;
    if (title_->text().empty()) {
        MiniDialogLayer::showNotice(rules::notices::kTitleNeeded);
        return;
    }
    ServerSide* server = ServerSide::getInstance();
    if (player != 0) {
        server->sendMessage(player, title_->text(), body_->text(), startAction());
    } else if (alliance != 0) {
        server->sendMessageToAlliance(title_->text(), body_->text(), startAction());
    }
}

// Over the letter and the rankings nothing else would ever end the waiting,
// so the dialog hears its own answer: a letter taken closes it; a refusal or
// a failure gives Send back with the texts as they were.
void SendMessageDialog::actionAnswered(const RequestOutcome& outcome) {
    if (outcome.done()) {
        closeDialog(this);
        return;
    }
    DialogLayer::actionAnswered(outcome);
}
