#include "scenes/TopicScene.h"

#include <string>
#include <vector>

#include "app/GameManager.h"
#include "dialogs/AddPostDialog.h"
#include "engine/Director.h"
#include "engine/WebView.h"
#include "net/GameEvents.h"
#include "net/ServerSide.h"
#include "store/ForumModel.h"
#include "store/PlayerModel.h"
#include "ui/ScreenFrame.h"
#include "util/GameUtilities.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kPageZ = 2;
constexpr int kWritingZ = 12;
constexpr float kPageHeight = 958;

// The page around the posts: the table's look, the leather behind it, and
// the one table every post adds its rows to. The leather is given as a
// url(), since a bare file name in the background shorthand reads as a
// colour; the web view finds it among the assets, so the page needs no base
// URL.
constexpr const char* kPageHead =
    "<html><head><style type=\"text/css\">table {border-collapse: collapse; border: solid black 1px; "
    "margin-bottom: 10px; width: 100%} th, td { border: solid black 1px; padding: 5px; } th { "
    "background-color: #c2b574 } td { background-color: #dcd5af; text-align: left; vertical-align: top; "
    "font-size: 18px }</style></head><body style=\"background: "
    "url(leather.png);\"><table dir=\"rtl\">";
constexpr const char* kPageFoot = "</table></body></html>";

// The post's text reads from the left and the top of its cell, in letters
// as large as a letter's, whichever way the table runs.
//
// A post's rows: its title across both columns; its text spanning five
// rows beside the author's name, the three fighting values and the date
// over the time. The date's cell opens no row of its own: the parser opens
// one for it, the fifth of the text's rows.
std::string postBlock(const Post& post, const Player& author) {
    return "<tr><th colspan=\"2\">" + ui::escapedHtml(post.title) + "</th></tr><tr><td rowspan=\"5\">" +
           ui::escapedHtml(post.text) + "</td><th width=\"50\">" + ui::escapedHtml(author.name) +
           "</th></tr><tr><th>Attacking<br />" + int2str(author.attacking) +
           "</th></tr><tr><th>Defending<br />" + int2str(author.defending) +
           "</th></tr><tr><th>Raiding<br />" + int2str(author.robbing) + "</th></tr><th>" +
           GameUtilities::FormatDateTime("%Y-%m-%d", post.created_at) + "<br />" +
           GameUtilities::FormatDateTime("%H:%M:%S", post.created_at) + "</th>";
}

}  // namespace

std::unique_ptr<engine::Scene> TopicScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kForumThread);
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

std::unique_ptr<TopicScene> TopicScene::create() {
    auto layer = std::make_unique<TopicScene>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool TopicScene::init() {
    size_ = engine::Director::instance().visibleSize();
    showPosts(nullptr);
    listen();
    return true;
}

// All owned by the layer, so that they end with the screen.
void TopicScene::listen() {
    engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [this](engine::KeyEvent& event) { onKeyReleased(event.key, event); };
    dispatcher.addListener(keys, 1, this);

    dispatcher.addCustomListener(
        events::kForumLoaded,
        [this](engine::CustomEvent&) {
            pause_.reset(*this);
            showPosts(nullptr);
        },
        this);
    dispatcher.addCustomListener(
        events::kDataUpdated, [this](engine::CustomEvent&) { updateContent(nullptr); }, this);
    dispatcher.addCustomListener(
        events::kUpdateFailed,
        [this](engine::CustomEvent&) { pause_.retry(*this, [this] { updateContent(nullptr); }); }, this);
}

void TopicScene::showPosts(Node*) {
    AddPostDialog* writing = clearForumScreen(*this);
    addForumBar(
        *this, [this](Node* sender) { backToForums(sender); }, [this](Node* sender) { addPost(sender); });
    threadId_ = 0;
    for (const Post& post : ForumModel::getInstance()->getPosts()) {
        if (threadId_ == 0) threadId_ = post.id;
    }
    if (!writing) showPage();
}

void TopicScene::showPage() {
    std::string body;
    for (const Post& post : ForumModel::getInstance()->getPosts())
        body += postBlock(post, PlayerModel::getPlayer(post.player_id));
    auto view = engine::WebView::create();
    view->setPosition(size_.width / 2, size_.height / 2 - 32);
    view->setContentSize(engine::Size(size_.width - 4, kPageHeight));
    view->setScalesPageToFit(true);
    view->loadHTMLString(kPageHead + body + kPageFoot, "");
    addChild(std::move(view), kPageZ, kWebViewTag);
}

void TopicScene::updateContent(Node*) { ServerSide::getInstance()->forumGetThread(threadId_); }

// A reply without a thread would reach the server as a new public thread,
// so a page without posts offers none. The page comes back when the dialog
// closes unsent, one frame later, on the scene's own schedule (the dialog
// also leaves when the scene does, and then nothing should be built).
void TopicScene::addPost(Node*) {
    if (threadId_ == 0) return;
    auto dialog = AddPostDialog::createDialog(0, threadId_);
    if (!dialog) return;
    removeChildByTag(kWebViewTag);
    dialog->setOnClosedUnsent([this] {
        schedule(
            [this](float) {
                unschedule("forum-page");
                showPosts(nullptr);
            },
            0, "forum-page");
    });
    addChild(std::move(dialog), kWritingZ);
}

void TopicScene::backToForums(Node*) {
    engine::Director::instance().eventDispatcher().removeAllListeners();
    GameManager::getInstance()->runScene(GameManager::kForumThreads);
}

void TopicScene::onKeyReleased(engine::KeyCode key, engine::Event&) {
    if (key == engine::KeyCode::Back) engine::Director::instance().end();
}
