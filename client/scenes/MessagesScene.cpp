#include "scenes/MessagesScene.h"

#include <vector>

#include "app/GameManager.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "store/MessageModel.h"
#include "store/PlayerModel.h"
#include "ui/Labels.h"
#include "ui/MiniDialogLayer.h"
#include "ui/ScreenFrame.h"
#include "ui/Sound.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kContentZ = 2;
constexpr int kNoticeZ = 7;

constexpr float kRowHeight = 64;
// The Outbox's rows hold a second line, the receiver under the title.
constexpr float kOutboxRowHeight = 94;
constexpr float kSwitchHeight = 60;
constexpr float kListHeight = 960;

}  // namespace

std::unique_ptr<engine::Scene> MessagesScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kMessageList);
    auto layer = std::make_unique<MessagesScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool MessagesScene::init() {
    visibleSize_ = engine::Director::instance().visibleSize();
    inbox_ = true;
    showMessages();
    // Fixed priority, so that a dialog's own back key (a node's listener)
    // hears first; the layer owns it, so it ends with the screen.
    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [this](engine::KeyEvent& event) { onKeyReleased(event.key, event); };
    engine::Director::instance().eventDispatcher().addListener(keys, 1, this);
    return true;
}

// From nothing, so that a folder switch is the same as a first visit.
void MessagesScene::showMessages() {
    const float w = visibleSize_.width, h = visibleSize_.height;
    const float y0 = static_cast<float>(static_cast<int>(h - 32));

    // The leather, the bar along the top, the title and the way back.
    ui::addScreenBackdrop(*this);
    addChild(createLightLabel("Messages", 38, Vec2(w / 2, y0)), kContentZ);
    auto back = engine::MenuItem::create("btn_back.png", "", "", [this](Node* sender) { goBack(sender); });
    back->setPosition(48, y0);
    auto menu = engine::Menu::create(std::move(back));
    menu->setPosition(0, 0);
    addChild(std::move(menu), kContentZ);

    // The folder, in the order the store gives it. An empty one still gets
    // its list, which then holds only the switch.
    std::vector<Message> messages =
        inbox_ ? MessageModel::getInboxMessages() : MessageModel::getOutboxMessages();
    if (messages.empty()) {
        if (auto notice =
                MiniDialogLayer::createDialog("Messages", "You Don't have any messages here right now."))
            addChild(std::move(notice), kNoticeZ);
    }

    // The table stacks its rows upwards, so the rows go in from the bottom:
    // the last message first, the switch last.
    std::vector<std::unique_ptr<Node>> rows;
    for (size_t n = messages.size(); n-- > 0;) {
        const Message& message = messages[n];
        auto cell = TableCell::create(engine::Size(w, inbox_ ? kRowHeight : kOutboxRowHeight),
                                      static_cast<int>(n));
        cell->setIcon(message.viewed ? "mailo.png" : "mailn.png");
        if (inbox_) {
            cell->setContent(message.title);
        } else {
            // Every letter of the Outbox is the player's own: what tells
            // them apart is whom each went to.
            cell->setTitle(message.title);
            cell->setDetail("To: " + PlayerModel::getPlayerName(message.receiver));
        }
        cell->setInfo(GameUtilities::DateTimeOnTwoLines(message.time));
        cell->setDisclosureCallback([this](Node* sender) { showMessage(sender); }, message.ident);
        rows.push_back(cell->render());
    }
    rows.push_back(getTopSwitch());
    addChild(GameUtilities::createTable(std::move(rows), engine::Size(w, kListHeight), Vec2(0, 0)),
             kContentZ);
}

std::unique_ptr<Node> MessagesScene::getTopSwitch() {
    auto row = Node::create();
    row->setContentSize(engine::Size(visibleSize_.width, kSwitchHeight));
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    auto switchTo = [this](Node* sender) { switchFolder(sender); };
    auto inbox = GameUtilities::createButton("Inbox", switchTo, Vec2(288, 30),
                                             GameUtilities::ButtonSize::Normal, kInboxTag);
    auto outbox = GameUtilities::createButton("Outbox", switchTo, Vec2(480, 30));
    // The folder on show is pressed in and cannot be pressed again.
    (inbox_ ? inbox : outbox)->setEnabled(false);
    menu->addItem(std::move(inbox));
    menu->addItem(std::move(outbox));
    row->addChild(std::move(menu));
    return row;
}

// Called from a button of the list it throws away; the old nodes live on
// until the end of the frame.
void MessagesScene::switchFolder(Node* sender) {
    playEffect("click.mp3");
    inbox_ = sender && sender->tag() == kInboxTag;
    removeAllChildren();
    showMessages();
}

void MessagesScene::showMessage(Node* sender) {
    playEffect("click.mp3");
    GameManager* game = GameManager::getInstance();
    game->setItemId(sender ? sender->tag() : 0);
    game->runScene(GameManager::kMessage);
}

void MessagesScene::goBack(Node*) {
    playEffect("click.mp3");
    GameManager::getInstance()->runScene(GameManager::kOuterVillage);
}

void MessagesScene::onKeyReleased(engine::KeyCode key, engine::Event&) {
    if (key == engine::KeyCode::Back) engine::Director::instance().end();
}
