#include "app/LoadingScene.h"

#include <cstdio>

#include "app/GameManager.h"
#include "app/PushIdListener.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PushClient.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "net/GameEvents.h"
#include "net/ServerSide.h"
#include "store/PlayerModel.h"
#include "store/VillageModel.h"
#include "ui/Look.h"
#include "util/AccessToken.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

constexpr const char* kErrorText =
    "Opps!! It seems there is an error accured while loading \n"
    "the game...Check the internet connection or try agian.";
// Names of this many bytes or fewer are refused before asking the server.
constexpr size_t kLongestRefusedName = 3;

// The name this device last sent for registration, kept in the data folder
// until the answer is in. When the game stops after the server has taken the
// name but before its answer was kept, the next names list holds that name;
// the device may send it once more, since the server gives the same player
// back for the same device code and refuses anyone else.
constexpr const char* kSentNameFile = "registering";

std::string sentNamePath() { return engine::FileUtils::instance().writablePath(kSentNameFile); }

void rememberSentName(const std::string& name) {
    std::string path = sentNamePath();
    if (!path.empty() && !engine::FileUtils::writeFileAtomic(path, name))
        engine::log(engine::LogLevel::Warning, "loading", "cannot keep the name being registered");
}

std::string lastSentName() {
    std::string path = sentNamePath();
    std::string name;
    engine::FileUtils& files = engine::FileUtils::instance();
    if (path.empty() || !files.exists(path) || !files.readFile(path, name)) return "";
    return name;
}

void forgetSentName() {
    std::string path = sentNamePath();
    if (!path.empty()) std::remove(path.c_str());
}

// Reads the frames of the sprite sheet at once; its pixels are decoded on a
// worker thread and waited for only where a frame is first drawn.
void loadSpriteSheet() {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    // Loaded once for the whole game; a second loading scene in the same
    // run finds it there.
    if (cache.hasFrame("loadingtext.png")) return;
    engine::TextureCache& pictures = engine::TextureCache::instance();
    // The atlas first: it takes longest to decode and the village needs it.
    pictures.preload("sprites.png");
    pictures.preload("loadingtext.png");
    if (!cache.addFramesFromFile("sprites.plist", "sprites.png"))
        engine::log(engine::LogLevel::Error, "loading", "cannot read the sprite sheet sprites.plist");
    // The caption is the one frame of the atlas that the loading screen
    // shows, and it ships as a small file of its own too: drawn from that,
    // the first frame waits for no more than the background.
    cache.addFrame(engine::SpriteFrame::wholeTexture(pictures.get("loadingtext.png"), "loadingtext.png"));
}

}  // namespace

std::unique_ptr<engine::Scene> LoadingScene::createScene() {
    PushIdListener::install();
    engine::PushClient& push = engine::PushClient::instance();
    // The application starts the push client with the data folder and any
    // device id given on the command line; only a scene made without it
    // starts it here.
    if (push.userId().empty()) push.init(engine::FileUtils::instance().dataDir());
    push.requestIds();

    auto scene = engine::Scene::create();
    if (auto layer = create()) scene->addChild(std::move(layer));
    return scene;
}

std::unique_ptr<LoadingScene> LoadingScene::create() {
    auto layer = std::make_unique<LoadingScene>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool LoadingScene::init() {
    loadSpriteSheet();
    // Nothing here waits for pixels, so the requests at the end leave at
    // once and the embedded server answers them while the pictures decode:
    // the background, then the village's picture for the screen that follows.
    engine::TextureCache& pictures = engine::TextureCache::instance();
    for (const char* picture : {"loading.png", "village.png"}) pictures.preload(picture);
    addBackground();
    addFailureParts();
    addListeners();
    loading(nullptr);
    return true;
}

void LoadingScene::addBackground() {
    engine::Director& director = engine::Director::instance();
    engine::Size visible = director.visibleSize();
    Vec2 origin = director.visibleOrigin();
    auto background = engine::Sprite::create("loading.png");
    background->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    addChild(std::move(background), 0);

    auto caption = engine::Sprite::createWithFrame("loadingtext.png");
    caption->setPosition(visible.width / 2, 200);
    caption->setName(kLoadingTextName);
    loadingText_ = addChild(std::move(caption), 2);
}

void LoadingScene::addFailureParts() {
    engine::Size visible = engine::Director::instance().visibleSize();
    auto error = engine::Label::create(kErrorText, ui::kFigureFont, 26, {}, engine::TextAlign::Center);
    error->setPosition(visible.width / 2, 100);
    error->setVisible(false);
    error->setName(kErrorLabelName);
    errorLabel_ = addChild(std::move(error), 2);

    auto retry = GameUtilities::createButton(
        "Try Again", [this](engine::Node* sender) { loading(sender); }, Vec2(visible.width / 2, 160));
    auto menu = engine::Menu::create(std::move(retry));
    menu->setPosition(0, 0);
    menu->setVisible(false);
    menu->setName(kRetryMenuName);
    retryMenu_ = addChild(std::move(menu), ui::kTextZ);
}

void LoadingScene::addListeners() {
    engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
    auto listen = [this, &dispatcher](const char* name, std::function<void(engine::CustomEvent&)> callback) {
        auto listener = std::make_shared<engine::CustomListener>(name, std::move(callback));
        dispatcher.addListener(listener, this);
        return listener;
    };
    dataUpdated_ = listen(events::kDataUpdated, [this](engine::CustomEvent& event) { start(event); });
    updateFailed_ =
        listen(events::kUpdateFailed, [this](engine::CustomEvent& event) { failedToLaunch(event); });
    // The answer gave the player its id, and its token when the server hands
    // them out: the downloads follow at once either way, so that a server
    // from before tokens is not asked for one again and again.
    listen(events::kRegistered, [this](engine::CustomEvent&) {
        registering_ = false;
        forgetSentName();
        downloadGame();
    });
}

void LoadingScene::showLoadingCaption() {
    loadingText_->setVisible(true);
    retryMenu_->setVisible(false);
    errorLabel_->setVisible(false);
}

void LoadingScene::loading(engine::Node* sender) {
    (void)sender;
    showLoadingCaption();
    GameManager* game = GameManager::getInstance();
    ServerSide* server = ServerSide::getInstance();
    if (game->getPlayerId() != 0 && !AccessToken::has() && registerAgain()) return;
    if (game->getPlayerId() != 0) return downloadGame();
    if (!playerName_.empty()) {
        registering_ = true;
        server->registerPlayer(playerName_, deviceCode());
        return;
    }
    if (!nameLabel_) buildNameForm();
    // Shown once the names list has come.
    showNameForm(false);
    server->getPlayersNames();
}

void LoadingScene::downloadGame() {
    showLoadingCaption();
    // Two requests in flight; each answer raises "Data Updated".
    awaitedAnswers_ = 2;
    failed_ = false;
    ServerSide* server = ServerSide::getInstance();
    server->getWorldData();
    server->updateGameData();
}

bool LoadingScene::registerAgain() {
    GameManager* game = GameManager::getInstance();
    std::string name = PlayerModel::getPlayer(game->getPlayerId()).name;
    if (name.empty()) {
        engine::log(engine::LogLevel::Info, "loading", "the stored player has no name here; starting afresh");
        game->setPlayerId(0);
        return false;
    }
    registering_ = true;
    ServerSide::getInstance()->registerPlayer(name, deviceCode());
    return true;
}

std::string LoadingScene::deviceCode() {
    std::string code = GameManager::getInstance()->getPlayerCode();
    return code.empty() ? engine::PushClient::instance().userId() : code;
}

void LoadingScene::buildNameForm() {
    engine::Size visible = engine::Director::instance().visibleSize();
    auto prompt = engine::Label::create("Enter a name:", ui::kFigureFont, 30);
    prompt->setTextColor(ui::kCream);
    prompt->enableOutline(ui::kDarkBrown, 3);
    prompt->setPosition(visible.width / 2, visible.height - 80);
    prompt->setName(kNameLabelName);
    nameLabel_ = addChild(std::move(prompt), 2);

    auto input =
        GameUtilities::createInput("", Vec2(visible.width / 2, visible.height - 130), Vec2(0.5f, 0.5f), 25);
    input->setName(kNameInputName);
    nameInput_ = addChild(std::move(input));

    auto ok = GameUtilities::createButton(
        "OK", [this](engine::Node* sender) { submit(sender); },
        Vec2(visible.width / 2, visible.height - 200));
    auto menu = engine::Menu::create(std::move(ok));
    menu->setPosition(0, 0);
    menu->setName(kSubmitMenuName);
    submitMenu_ = addChild(std::move(menu));
}

void LoadingScene::showNameForm(bool shown) {
    if (!nameLabel_) return;
    nameLabel_->setVisible(shown);
    nameInput_->setVisible(shown);
    submitMenu_->setVisible(shown);
    // On a desktop the player can type at once; a hidden box takes no keys.
    if (shown) {
        nameInput_->beginEditing();
    } else {
        nameInput_->endEditing();
    }
}

void LoadingScene::submit(engine::Node* sender) {
    (void)sender;
    std::string name = nameInput_->text();
    if (name.size() <= kLongestRefusedName) {
        nameLabel_->setText("The name is too short");
        return;
    }
    GameManager* game = GameManager::getInstance();
    if (game->isNameTaken(name) && name != lastSentName()) {
        nameLabel_->setText("The name is taken");
        return;
    }
    playerName_ = name;
    game->setArrayList(std::vector<std::string>{});
    showLoadingCaption();
    showNameForm(false);
    registering_ = true;
    rememberSentName(playerName_);
    ServerSide::getInstance()->registerPlayer(playerName_, deviceCode());
}

void LoadingScene::start(engine::CustomEvent& event) {
    if (registering_) return;
    GameManager* game = GameManager::getInstance();
    if (game->getPlayerId() != 0) {
        if (awaitedAnswers_ > 0) --awaitedAnswers_;
        // The world alone has no village to show. With an empty store (a
        // first start, a new device) the village waits for the player's
        // state; when that failed, or came without a village, "Try Again"
        // stays the way forward.
        if (VillageModel::getVillages().empty()) {
            if (failed_ || awaitedAnswers_ == 0) failedToLaunch(event);
            return;
        }
        loadingText_->setVisible(false);
        removeDownloadListeners();
        // The first main scene is pushed: this one stays below it.
        game->runScene(GameManager::kOuterVillage);
        return;
    }
    // A names list that comes late, after a name was sent, must not bring
    // the form back while the registration is under way.
    if (!playerName_.empty()) return;
    loadingText_->setVisible(false);
    showNameForm(true);
}

void LoadingScene::removeDownloadListeners() {
    // Only this scene's own: the listeners of other parts of the game (the
    // automation, a test's recorder) keep hearing.
    engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
    dispatcher.removeListener(dataUpdated_);
    dispatcher.removeListener(updateFailed_);
}

void LoadingScene::failedToLaunch(engine::CustomEvent& event) {
    (void)event;
    registering_ = false;
    if (!failed_ && awaitedAnswers_ > 0) --awaitedAnswers_;
    failed_ = true;
    loadingText_->setVisible(false);
    retryMenu_->setVisible(true);
    errorLabel_->setVisible(true);
}
