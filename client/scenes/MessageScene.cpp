#include "scenes/MessageScene.h"

#include <algorithm>

#include "app/GameManager.h"
#include "dialogs/SendMessageDialog.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "net/GameEvents.h"
#include "net/ServerSide.h"
#include "store/MessageModel.h"
#include "store/PlayerModel.h"
#include "ui/Look.h"
#include "ui/ScreenFrame.h"
#include "ui/Sound.h"
#include "util/GameUtilities.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kPaperZ = 0;
constexpr int kContentZ = 2;

// The text column: from the sender's name to a margin short of the
// paper's right edge, down to just above the seal in its lower corner.
// The date above it ends where the column does, on the paper.
constexpr float kTextLeft = 100;
constexpr float kTextRightMargin = 50;
constexpr float kTextBottom = 140;
// The buttons on the title's line: back at the left, reply at the right
// and delete beside it. A long title is shrunk, then cut, to keep this much
// of the width free on either side: up to the delete button's left edge
// (128 + 24 points from the right) and a few points more.
constexpr float kBackInset = 48;
constexpr float kReplyInset = 48;
constexpr float kDeleteInset = 128;
constexpr float kTitleMargin = kDeleteInset + 24 + 6;
// A name ends this far before the date on its line.
constexpr float kNameGap = 12;

std::unique_ptr<engine::Label> letterText(const std::string& text, const char* font, float size,
                                          engine::Size box = {}) {
    auto label = engine::Label::create(text, font, size, box);
    label->setTextColor(ui::kDarkBrown);
    return label;
}

}  // namespace

std::unique_ptr<engine::Scene> MessageScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kMessage);
    auto layer = std::make_unique<MessageScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool MessageScene::init() {
    engine::Director& director = engine::Director::instance();
    visibleSize_ = director.visibleSize();
    const float y0 = static_cast<float>(static_cast<int>(visibleSize_.height - 32));
    message_ = MessageModel::getMessage(GameManager::getInstance()->getItemId());

    auto paper = engine::Sprite::create("letter.png");
    paper->setPosition(visibleSize_.width / 2, visibleSize_.height / 2);
    addChild(std::move(paper), kPaperZ);
    showHeader(y0);
    showBody(y0 - 160);

    // A letter of the Inbox counts as read from its first opening on, and
    // the server hears so at every opening; the receiver's copy of a letter
    // the player sent is none of his business.
    if (message_.ident != 0 && !isSentByPlayer()) ServerSide::getInstance()->setMessageRead(message_.ident);

    // Fixed priority, so that an open dialog's back key (a node's listener)
    // hears first and closes only the dialog; the layer owns it.
    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [this](engine::KeyEvent& event) { onKeyReleased(event.key, event); };
    director.eventDispatcher().addListener(keys, 1, this);
    return true;
}

// The title and the buttons along the top; who wrote it and when below.
void MessageScene::showHeader(float y0) {
    const float w = visibleSize_.width;
    auto title = engine::Label::create(message_.title, ui::kTitleFont, 38);
    title->setTextColor(ui::kCream);
    // A width below 1 keeps the colour at hand but draws no outline.
    title->enableOutline(ui::kDarkBrown, -1);
    title->setPosition(w / 2, y0);
    ui::fitScreenTitle(*title, w - 2 * kTitleMargin);
    addChild(std::move(title), kContentZ);

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    auto addButton = [&](const char* frame, Vec2 at, engine::MenuItem::Callback callback) {
        auto item = engine::MenuItem::create(frame, "", "", std::move(callback));
        item->setPosition(at);
        menu->addItem(std::move(item));
    };
    addButton("btn_back.png", Vec2(kBackInset, y0), [this](Node* sender) { backToMessages(sender); });
    addButton("btn_reply.png", Vec2(w - kReplyInset, y0), [this](Node* sender) { replyToMessage(sender); });
    addButton("btn_delete.png", Vec2(w - kDeleteInset, y0), [this](Node* sender) { deleteMessage(sender); });
    addChild(std::move(menu), kContentZ);

    // A letter the player sent names the other side, where a received one
    // names its sender.
    const std::string who = isSentByPlayer() ? "To: " + PlayerModel::getPlayerName(message_.receiver)
                                             : PlayerModel::getPlayerName(message_.sender);
    auto date = letterText(GameUtilities::DateTime(message_.time), ui::kTitleFont, 30);
    date->setAnchor(Vec2(1, 0.5f));
    date->setPosition(w - kTextRightMargin, y0 - 120);
    // A name of any length stops before the date.
    auto from = letterText(who, ui::kTitleFont, 30);
    from->setAnchor(Vec2(0, 0.5f));
    from->setPosition(kTextLeft, y0 - 120);
    from->setMaxWidth(std::max(date->boundingBox().minX() - kNameGap - kTextLeft, 1.0f));
    addChild(std::move(from), kContentZ);
    addChild(std::move(date), kContentZ);
}

// The text wrapped to the column, in a view that scrolls when it is longer
// than the paper; a short one stands at the column's top.
void MessageScene::showBody(float top) {
    const engine::Size view(visibleSize_.width - kTextLeft - kTextRightMargin, top - kTextBottom);
    auto body = letterText(message_.body, ui::kFigureFont, 26, engine::Size(view.width, 0));
    const float height = body->contentSize().height;
    auto scroll = engine::ScrollView::create(view, std::move(body));
    scroll->setAnchor(Vec2(0, 0));
    scroll->setPosition(kTextLeft, kTextBottom);
    scroll->setDirection(engine::ScrollView::Direction::Vertical);
    scroll->setContentOffset(Vec2(0, view.height - height), false);
    addChild(std::move(scroll), kContentZ);
}

bool MessageScene::isSentByPlayer() const {
    int player = GameManager::getInstance()->getPlayerId();
    return player != 0 && message_.sender == player && message_.receiver != player;
}

int MessageScene::correspondent() const { return isSentByPlayer() ? message_.receiver : message_.sender; }

void MessageScene::backToMessages(Node*) {
    playEffect("click.mp3");
    showMailbox();
}

void MessageScene::showMailbox() { GameManager::getInstance()->runScene(GameManager::kMessageList); }

// An id of 0 (an empty record) makes no dialog.
void MessageScene::replyToMessage(Node*) {
    playEffect("clank.mp3");
    if (auto dialog = SendMessageDialog::createDialog(correspondent(), false))
        addChild(std::move(dialog), ui::kDialogZ);
}

// The letter stays until the answer to its own deletion has been imported
// (the mark-read answer may come after it or before); until then a further
// tap would only ask to delete it again. The screen checks that the letter
// is still on show, since a scene the player has left lives on until the
// next frame; a deletion refused or failed lets the player try again.
void MessageScene::deleteMessage(Node*) {
    if (isDeleting()) return;
    playEffect("click.mp3");
    deleting_ = true;
    ServerSide::getInstance()->removeMessage(
        GameManager::getInstance()->getItemId(), lifetime_.guard([this](const RequestOutcome& outcome) {
            deleting_ = false;
            if (outcome.done() && isRunning() &&
                GameManager::getInstance()->getCurrentScene() == GameManager::kMessage)
                showMailbox();
        }));
}

void MessageScene::onKeyReleased(engine::KeyCode key, engine::Event&) {
    if (key == engine::KeyCode::Back) engine::Director::instance().end();
}
