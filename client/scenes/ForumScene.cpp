/*
 * Draws the forum's thread list and keeps it in step with the server's answers. While the list is
 * shown, three event listeners drive it: a forum answer rebuilds the rows from ForumModel, any
 * other imported state asks for the list again, and a failure goes through RetryPause. Opening a
 * thread switches to a second mode, in which the listeners are off and the outcome of that one
 * request decides what happens next. forum_ names the list that requests ask for, and a
 * loadingThread_ other than 0 marks the second mode.
 */
#include "scenes/ForumScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/GameManager.h"
#include "dialogs/AddPostDialog.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "net/GameEvents.h"
#include "net/ServerSide.h"
#include "store/ForumModel.h"
#include "store/PlayerModel.h"
#include "ui/DialogLayer.h"
#include "ui/Look.h"
#include "ui/ScreenFrame.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kContentZ = 2;
// The writing dialog, over the list and the bar.
constexpr int kWritingZ = 12;

constexpr float kBackInset = 48;
constexpr float kAddInset = 10;

// List and thread requests share this key, so at most one try waits on a node and reset cancels it
// whichever kind it is.
constexpr const char* kRetryKey = "forum-retry";

}  // namespace

void ForumScene::RetryPause::retry(Node& owner, std::function<void()> ask) {
    engine::Scheduler& scheduler = engine::Director::instance().scheduler();
    // Returning before the doubling makes a burst of failures count as one, so the pause grows
    // once per try and not once per event.
    if (scheduler.isScheduled(&owner, kRetryKey)) return;
    float wait = pause_;
    // Successive failures wait 1, 2, 4, 8 and 16 s; the next doubling gives 32, which is cut to
    // 30, and there it stays until a reset.
    pause_ = std::min(pause_ * 2, kLongest);
    owner.schedule(
        [&owner, ask = std::move(ask)](float) {
            // The key is freed before asking, so that a failure met during the request itself can
            // schedule the next try instead of being turned away by the check above.
            owner.unschedule(kRetryKey);
            ask();
        },
        wait, kRetryKey);
}

void ForumScene::RetryPause::reset(Node& owner) {
    owner.unschedule(kRetryKey);
    pause_ = kFirst;
}

void addForumBar(engine::Layer& layer, engine::MenuItem::Callback back, engine::MenuItem::Callback add) {
    engine::Size size = engine::Director::instance().visibleSize();
    // Cut to a whole point: a height of 1136.5 gives 1104, not 1104.5.
    float y0 = static_cast<float>(static_cast<int>(size.height - 32));

    ui::addScreenFrame(layer, "Forum");

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    auto backItem = engine::MenuItem::create("btn_back.png", "", "", std::move(back));
    backItem->setPosition(kBackInset, y0);
    menu->addItem(std::move(backItem));
    auto addItem = engine::MenuItem::create("btn_add.png", "", "", std::move(add));
    // Anchored at the middle of its right side, so that kAddInset is the gap between the button
    // and the screen's right edge.
    addItem->setAnchor(Vec2(1, 0.5f));
    addItem->setPosition(size.width - kAddInset, y0 - 2);
    menu->addItem(std::move(addItem));
    layer.addChild(std::move(menu), kContentZ);
}

// A writing dialog that has sent is busy until its answer comes, so it goes
// with the rest.
AddPostDialog* clearForumScreen(engine::Layer& layer) {
    DialogLayer::removeAllButOpenDialogs(layer);
    return AddPostDialog::openIn(layer);
}

// The callbacks hold this layer's address. After loadThread or goBack the list is already empty
// and the call does nothing.
ForumScene::~ForumScene() { stopListening(); }

std::unique_ptr<engine::Scene> ForumScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kForumThreads);
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

std::unique_ptr<ForumScene> ForumScene::create() {
    auto layer = std::make_unique<ForumScene>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool ForumScene::init() {
    size_ = engine::Director::instance().visibleSize();
    forum_ = 0;
    showAllThreads(nullptr);
    // Listening comes before the request, so that its answer cannot arrive unheard.
    listen();
    ServerSide::getInstance()->forumThreadsForAlliance(forum_);
    return true;
}

// Fixed-priority listeners owned by the layer, so that an answer imported
// before the screen has entered still redraws it, and the screen's end ends
// them.
void ForumScene::listen() {
    engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
    listeners_.push_back(dispatcher.addCustomListener(
        events::kForumLoaded,
        [this](engine::CustomEvent&) {
            pause_.reset(*this);
            showAllThreads(nullptr);
        },
        this));
    // This cannot loop on its own request: StateImport answers a threads document with
    // kForumLoaded and returns before it would raise kDataUpdated.
    listeners_.push_back(dispatcher.addCustomListener(
        events::kDataUpdated, [this](engine::CustomEvent&) { reload(nullptr); }, this));
    listeners_.push_back(dispatcher.addCustomListener(
        events::kUpdateFailed,
        [this](engine::CustomEvent&) { pause_.retry(*this, [this] { reload(nullptr); }); }, this));
}

void ForumScene::stopListening() {
    engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
    // The handles are dropped as well, so listen() can register afresh without leaving doubles
    // behind.
    for (const auto& listener : listeners_) dispatcher.removeListener(listener);
    listeners_.clear();
}

// Rows are made top first; the table stacks its first node lowest, so they
// go in reversed.
void ForumScene::showAllThreads(Node*) {
    clearForumScreen(*this);
    addForumBar(
        *this, [this](Node* sender) { goBack(sender); }, [this](Node* sender) { addPost(sender); });

    std::vector<std::unique_ptr<Node>> rows;
    // The switch goes in first and so ends up last, which is the top: switch, A, B becomes B, A,
    // switch.
    rows.push_back(getTopSwitch(forum_));
    int style = 0;
    for (const ForumThread& thread : ForumModel::getInstance()->getThreads()) {
        auto cell = TableCell::create(engine::Size(kRowWidth, kRowHeight), style++);
        cell->setTitle(thread.title);
        cell->setDetail("Created:" + GameUtilities::DateTime(thread.created_at));
        cell->setDetail2("Last reply:" + GameUtilities::DateTime(thread.last_reply));
        cell->setDisclosureCallback([this](Node* sender) { loadThread(sender); }, thread.id);
        rows.push_back(cell->render());
    }
    std::reverse(rows.begin(), rows.end());
    addChild(GameUtilities::createTable(std::move(rows), engine::Size(size_.width, kListHeight), Vec2(0, 0)),
             kContentZ);
}

std::unique_ptr<Node> ForumScene::getTopSwitch(int forum) {
    auto node = Node::create();
    node->setContentSize(engine::Size(size_.width, kSwitchHeight));
    auto change = [this](Node* sender) { changeForum(sender); };
    auto general = GameUtilities::createButton("General", change, Vec2(288, 30),
                                               GameUtilities::ButtonSize::Normal, kGeneralTag);
    auto alliance = GameUtilities::createButton("Alliance", change, Vec2(480, 30),
                                                GameUtilities::ButtonSize::Normal, kAllianceTag);
    (forum == 0 ? general : alliance)->setEnabled(false);
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->addItem(std::move(general));
    menu->addItem(std::move(alliance));
    node->addChild(std::move(menu));
    return node;
}

// forum_ changes at once, so a reload or retry already asks for the new forum, while the switch
// and rows follow when the answer redraws them. A null sender counts as "General".
void ForumScene::changeForum(Node* sender) {
    if (sender && sender->tag() != kGeneralTag) {
        forum_ = PlayerModel::getPlayer(GameManager::getInstance()->getPlayerId()).alliance;
    } else {
        forum_ = 0;
    }
    ServerSide::getInstance()->forumThreadsForAlliance(forum_);
}

// The pause is left alone here: a reset would send every retry back to 1 s and the waits would
// never grow.
void ForumScene::reload(Node*) { ServerSide::getInstance()->forumThreadsForAlliance(forum_); }

// Only the list's own listeners go: other parts of the game keep theirs.
// Until the posts come, the list waits for the answer to its own request
// alone (a list asked for earlier may still come, and its "Fourm Loaded"
// must not open the thread on posts it does not hold), and a failure asks
// for them again after the pause; the list's own retry is over.
void ForumScene::loadThread(Node* sender) {
    if (!sender || loadingThread_ != 0) return;
    loadingThread_ = sender->tag();
    stopListening();
    // A waiting list retry would otherwise still fire and would also block the thread's own retry,
    // since both use the same key.
    pause_.reset(*this);
    askForThread();
}

void ForumScene::askForThread() {
    ServerSide::getInstance()->forumGetThread(loadingThread_,
                                              lifetime_.guard([this](const RequestOutcome& outcome) {
                                                  // Once a refusal has ended the loading, a further
                                                  // outcome must not open the thread.
                                                  if (loadingThread_ == 0) return;
                                                  if (outcome.done()) {
                                                      pause_.reset(*this);
                                                      showThread(nullptr);
                                                  } else if (outcome.kind == RequestOutcome::Kind::Refused) {
                                                      // A refusal is final, so nothing is retried:
                                                      // clearing the id lets rows be tapped again, and the
                                                      // listeners loadThread removed come back.
                                                      loadingThread_ = 0;
                                                      listen();
                                                  } else {
                                                      // Other failures keep loadingThread_ set, so taps
                                                      // stay ignored while the same thread is asked for
                                                      // again.
                                                      pause_.retry(*this, [this] { askForThread(); });
                                                  }
                                              }));
}

void ForumScene::showThread(Node*) { GameManager::getInstance()->runScene(GameManager::kForumThread); }

void ForumScene::addPost(Node*) {
    if (auto dialog = AddPostDialog::createDialog(forum_, 0)) addChild(std::move(dialog), kWritingZ);
}

void ForumScene::goBack(Node*) {
    // Listeners and any waiting retry end before the switch, so that no event rebuilds this list
    // or asks for it again while the village comes up.
    stopListening();
    pause_.reset(*this);
    GameManager::getInstance()->runScene(GameManager::kOuterVillage);
}
