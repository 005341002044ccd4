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
#include "net/ServerSide.h"
#include "store/PlayerModel.h"
#include "store/VillageModel.h"
#include "ui/Look.h"
#include "util/AccessToken.h"
#include "util/DeviceAccount.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

constexpr const char* kErrorText =
    "Opps!! It seems there is an error accured while loading \n"
    "the game...Check the internet connection or try agian.";
// Names of this many bytes or fewer are refused before asking the server.
constexpr size_t kLongestRefusedName = 3;
constexpr const char* kPromptText = "Enter a name:";
constexpr const char* kTakenText = "The name is taken";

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
    prompt_ = kPromptText;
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

LoadingScene::Move LoadingScene::transition(State state, Input input, const Facts& facts) {
    switch (input) {
        case Input::Start:
            if (state != State::FetchingNames && state != State::Failed) break;
            if (facts.hasPlayer) return {State::Downloading, Request::Downloads};
            if (facts.nameSent) return {State::Registering, Request::Registration};
            return {State::FetchingNames, Request::Names};
        case Input::NamesCame:
            if (state == State::FetchingNames) return {State::NameEntry};
            break;
        case Input::NameChosen:
            if (state == State::NameEntry) return {State::Registering, Request::Registration};
            break;
        case Input::Registered:
            if (state == State::Registering) return {State::Downloading, Request::Downloads};
            break;
        case Input::RegistrationRefused:
            if (state == State::Registering) return {State::NameEntry};
            break;
        case Input::Downloaded:
            // A download that comes after its partner failed may still bring
            // the village: the game opens all the same.
            if (state != State::Downloading && state != State::Failed) break;
            if (facts.hasVillage) return {State::Done};
            if (state == State::Downloading && facts.downloadsLeft == 0) return {State::Failed};
            break;
        case Input::Failed:
            if (state == State::FetchingNames || state == State::Registering || state == State::Downloading)
                return {State::Failed};
            break;
    }
    return {state};
}

LoadingScene::Facts LoadingScene::facts() const {
    Facts known;
    known.hasPlayer = GameManager::getInstance()->getPlayerId() != 0;
    known.nameSent = !playerName_.empty();
    known.hasVillage = !VillageModel::getVillages().empty();
    known.downloadsLeft = downloadsLeft_;
    return known;
}

void LoadingScene::apply(Input input) {
    Move move = transition(state_, input, facts());
    bool changed = move.state != state_;
    state_ = move.state;
    send(move.request);
    if (changed || move.request != Request::None) show(state_);
}

void LoadingScene::send(Request request) {
    ServerSide* server = ServerSide::getInstance();
    switch (request) {
        case Request::None:
            return;
        case Request::Names:
            if (!nameLabel_) buildNameForm();
            server->getPlayersNames(answerTo(request));
            return;
        case Request::Registration:
            server->registerPlayer(playerName_, deviceCode(), answerTo(request));
            return;
        case Request::Downloads:
            // Two requests in flight; the first that brings a village opens it.
            downloadsLeft_ = 2;
            server->getWorldData(answerTo(request));
            server->updateGameData(answerTo(request));
            return;
    }
}

OnAnswer LoadingScene::answerTo(Request request) {
    int round = round_;
    return lifetime_.guard([this, round, request](const RequestOutcome& outcome) {
        if (round != round_) return;
        switch (request) {
            case Request::Names:
                return apply(outcome.done() ? Input::NamesCame : Input::Failed);
            case Request::Registration:
                return onRegistrationAnswer(outcome);
            case Request::Downloads:
                return onDownload(outcome);
            case Request::None:
                return;
        }
    });
}

// A refused name brings the form back with the server's reason (a server
// that gives none is taken to mean that the name is taken), so that the
// player can choose another; only a request that failed offers "Try Again".
void LoadingScene::onRegistrationAnswer(const RequestOutcome& outcome) {
    if (outcome.kind == RequestOutcome::Kind::Failed) return apply(Input::Failed);
    forgetSentName();
    if (outcome.done()) return apply(Input::Registered);
    prompt_ = outcome.notice.empty() ? kTakenText : outcome.notice;
    playerName_.clear();
    apply(Input::RegistrationRefused);
}

void LoadingScene::onDownload(const RequestOutcome& outcome) {
    if (downloadsLeft_ > 0) --downloadsLeft_;
    if (outcome.done()) return apply(Input::Downloaded);
    // The server does not take this device as its player, and the device
    // has nothing left to prove it with: it starts as on a first start.
    if (outcome.unauthorized && state_ == State::Downloading) {
        engine::log(engine::LogLevel::Info, "loading",
                    "the server does not know this device's player; starting afresh");
        GameManager::getInstance()->setPlayerId(0);
        AccessToken::forget();
        state_ = State::Failed;
        return loading(nullptr);
    }
    apply(Input::Failed);
}

void LoadingScene::show(State state) {
    bool waiting =
        state == State::FetchingNames || state == State::Registering || state == State::Downloading;
    loadingText_->setVisible(waiting);
    retryMenu_->setVisible(state == State::Failed);
    errorLabel_->setVisible(state == State::Failed);
    if (state == State::NameEntry) nameLabel_->setText(prompt_);
    showNameForm(state == State::NameEntry);
    if (state != State::Done) return;
    // A device from before the account file learns its player's name here.
    GameManager* game = GameManager::getInstance();
    DeviceAccount::remember(game->getPlayerId(), PlayerModel::getPlayer(game->getPlayerId()).name);
    // The first main scene is pushed: this one stays below it.
    game->runScene(GameManager::kOuterVillage);
}

void LoadingScene::loading(engine::Node* sender) {
    (void)sender;
    ++round_;
    apply(Input::Start);
}

std::string LoadingScene::deviceCode() {
    std::string code = GameManager::getInstance()->getPlayerCode();
    return code.empty() ? engine::PushClient::instance().userId() : code;
}

void LoadingScene::buildNameForm() {
    engine::Size visible = engine::Director::instance().visibleSize();
    auto prompt = engine::Label::create(kPromptText, ui::kFigureFont, 30);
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
    showNameForm(false);
}

void LoadingScene::showNameForm(bool shown) {
    if (!nameLabel_) return;
    bool wasShown = nameLabel_->isVisible();
    nameLabel_->setVisible(shown);
    nameInput_->setVisible(shown);
    submitMenu_->setVisible(shown);
    // On a desktop the player can type at once; a hidden box takes no keys.
    if (shown && !wasShown) {
        nameInput_->beginEditing();
    } else if (!shown) {
        nameInput_->endEditing();
    }
}

void LoadingScene::submit(engine::Node* sender) {
    (void)sender;
    if (state_ != State::NameEntry) return;
    std::string name = nameInput_->text();
    if (name.size() <= kLongestRefusedName) {
        nameLabel_->setText("The name is too short");
        return;
    }
    GameManager* game = GameManager::getInstance();
    if (game->isNameTaken(name) && name != lastSentName()) {
        nameLabel_->setText(kTakenText);
        return;
    }
    playerName_ = name;
    game->setArrayList(std::vector<std::string>{});
    rememberSentName(playerName_);
    apply(Input::NameChosen);
}
