#include "dialogs/AddPostDialog.h"

#include <utility>
#include <vector>

#include "net/ServerSide.h"
#include "rules/Notices.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
#include "util/GameUtilities.h"

using engine::Vec2;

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
    ui::WritingForm form =
        ui::addWritingForm(*this, {"Title", "Message", kTitleMaxLength, kTextMaxLength, "", ""});
    form.lineCaption->setTag(kTitleLabelTag);
    title_ = form.line;
    text_ = form.text;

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
// taken it away; the flag keeps the second from sending again. A post
// without a title is refused here, in the server's words.
void AddPostDialog::sendPost(engine::Node*) {
    if (sent_) return;
    if (title_->text().empty()) {
        MiniDialogLayer::showNotice(rules::notices::kTitleNeeded);
        return;
    }
    sent_ = true;
    ServerSide::getInstance()->createForumPost(parent, alliance, title_->text(), text_->text(),
                                               startAction());
}

void AddPostDialog::giveBackSend() {
    if (!sent_) return;
    sent_ = false;
    endAction();
}

// A post taken is answered with the forum's lists, which rebuild the screen
// beneath and take the dialog with it; a refused or failed one gives "Send"
// back.
void AddPostDialog::actionAnswered(const RequestOutcome& outcome) {
    if (!outcome.done()) giveBackSend();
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
