#include "scenes/MasterScene.h"

#include <cmath>
#include <cstdio>

#include "app/GameManager.h"
#include "app/LiveState.h"
#include "dialogs/NewBuildingsDialog.h"
#include "dialogs/UpgradeBuildingDialog.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "net/GameEvents.h"
#include "net/ServerSide.h"
#include "rules/Saturate.h"
#include "rules/Types.h"
#include "scenes/MenuLayer.h"
#include "scenes/Openers.h"
#include "store/AllianceModel.h"
#include "store/BuildingModel.h"
#include "store/PlayerModel.h"
#include "store/QueueModel.h"
#include "store/VillageModel.h"
#include "ui/DialogLayer.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
#include "ui/Sound.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

using engine::Node;
using engine::Vec2;

namespace {

// Z-orders of the village layer.
constexpr int kPictureZ = 0;
constexpr int kBarZ = 1;
constexpr int kContentZ = 2;
constexpr int kIconZ = 3;
constexpr int kSpeedUpZ = 9;
constexpr int kErrorBoxZ = 13;

constexpr float kBuildingScale = 1.333f;
// How far the village's name keeps from each side of the screen: past the
// options button at the left and the icons at the right.
constexpr float kVillageNameInset = 140;
// With the village arrows (at 180 from either side, 48 wide) beside it.
constexpr float kVillageNameInsetWithArrows = 214;
// Slot 21, the strip along the village front.
constexpr engine::Rect kFrontStrip{0, 238, 768, 145};

// The bars in the order of rules::Resource.
constexpr int kBarTags[rules::kResourceCount] = {MasterScene::kWoodBarTag, MasterScene::kStoneBarTag,
                                                 MasterScene::kIronBarTag, MasterScene::kCropBarTag};

// How full a store is, in per cent; an empty bar for a capacity of 0 (a
// damaged or missing value) rather than a division by zero.
float fillPercent(int amount, int capacity) {
    return capacity > 0 ? static_cast<float>(amount * 100.0 / capacity) : 0.0f;
}

// The widest a resource bar's figure may be: from its start, 20 points left
// of the bar's centre, to just short of the next resource's icon. Ten
// digits at 18 points are wider; they are drawn smaller rather than over
// the icon.
constexpr float kFigureRoom = 85;

}  // namespace

MasterScene::~MasterScene() { stopListening(); }

void MasterScene::onEnter() {
    Layer::onEnter();
    if (!refreshPending_) return;
    refreshPending_ = false;
    refresh();
}

void MasterScene::onExit() {
    stopListening();
    Layer::onExit();
}

void MasterScene::stopListening() {
    auto& dispatcher = engine::Director::instance().eventDispatcher();
    for (auto* listener : {&updatedListener_, &failedListener_}) {
        if (*listener) dispatcher.removeListener(*listener);
        listener->reset();
    }
}

std::unique_ptr<engine::Scene> MasterScene::createSceneWith(std::unique_ptr<MasterScene> layer, int sceneId) {
    GameManager::getInstance()->setCurrentScene(sceneId);
    if (!layer || !layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    if (auto menu = MenuLayer::createLayer()) scene->addChild(std::move(menu), 2);
    return scene;
}

// Without a village in the store (a first start, between the world's answer
// and the player's) the screen shows only its picture and waits for the next
// answer, which rebuilds it.
bool MasterScene::init() {
    engine::Director& director = engine::Director::instance();
    visibleSize_ = director.visibleSize();
    visibleOrigin_ = director.visibleOrigin();
    showVillage();
    listen();
    scheduleUpdate();
    return true;
}

void MasterScene::showVillage() {
    auto picture = engine::Sprite::create("village.png");
    picture->setPosition(visibleOrigin_.x + visibleSize_.width / 2,
                         visibleOrigin_.y + visibleSize_.height / 2);
    addChild(std::move(picture), kPictureZ);

    village_ = VillageModel::getVillage(GameManager::getInstance()->getVillageId());
    queue_.clear();
    if (village_.ident == 0) return;
    readEconomy();
    showVillageName();
    showVillageSwitch();
    showBuildings();
    showGameInfo();
    queue_ = QueueModel::getQueueIn(village_.ident, side_);
}

void MasterScene::readEconomy() {
    GameManager* game = GameManager::getInstance();
    production_ = VillageProduction::of(village_.ident);
    boostEnds_ = {game->getWoodProd(), game->getStoneProd(), game->getIronProd(), game->getCropProd()};
    speed_ = Session::worldSpeed();
    stocksTime_ = Session::stocksTime();
}

// Everything but the open dialogs goes, the picture too, so that the
// content comes back in the order and at the z-orders of a new screen. The
// listeners stay: they belong to the layer, which goes on being the screen.
// What is removed stops listening at once, and the dialogs that stay are
// the ones that should go on hearing the player.
void MasterScene::refresh() {
    int shownVillage = village_.ident;
    bool flyerMenu = findChildByTag(ui::kBuildingMenuTag) != nullptr;
    DialogLayer::removeAllButOpenDialogs(*this);
    showVillage();
    if (flyerMenu && village_.ident == shownVillage) reopenFlyerMenu();
    MenuLayer::refreshIn(parent());
}

// A name of any length stays between the options button and the icons at
// the right, and between the village arrows where they show.
void MasterScene::showVillageName() {
    auto name = createLightLabel(village_.name, 38, Vec2(visibleSize_.width / 2, visibleSize_.height - 45));
    bool arrows = GameManager::getInstance()->getVillagesCount() > 1;
    name->setMaxWidth(visibleSize_.width - 2 * (arrows ? kVillageNameInsetWithArrows : kVillageNameInset));
    addChild(std::move(name), kContentZ);
}

void MasterScene::showVillageSwitch() {
    if (GameManager::getInstance()->getVillagesCount() <= 1) return;
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    auto change = [this](Node* sender) { changeVillage(sender); };
    auto back = engine::MenuItem::create("btn_back.png", "", "", change);
    back->setPosition(180, visibleSize_.height - 45);
    menu->addItem(std::move(back));
    auto next = engine::MenuItem::create("btn_next.png", "", "", change);
    next->setPosition(visibleSize_.width - 180, visibleSize_.height - 45);
    next->setTag(kNextVillageTag);
    menu->addItem(std::move(next));
    addChild(std::move(menu), kContentZ);
}

void MasterScene::listen() {
    auto touch = engine::TouchListener::create();
    touch->swallowTouches = true;
    touch->onBegan = [this](engine::Touch& t, engine::Event& e) { return onTouchBegan(t, e); };
    auto& dispatcher = engine::Director::instance().eventDispatcher();
    dispatcher.addListener(touch, this);
    // Fixed-priority listeners, so that an answer imported before the new
    // screen has entered (two answers drained in one frame) still rebuilds
    // it; onExit takes them away again.
    updatedListener_ =
        dispatcher.addCustomListener(events::kDataUpdated, [this](engine::CustomEvent&) { reload(nullptr); });
    failedListener_ = dispatcher.addCustomListener(
        events::kUpdateFailed, [this](engine::CustomEvent&) { showNetworkError(nullptr); });
}

void MasterScene::showBuildings() {
    bool occupied[kSlotCount + 1] = {};
    for (const Build& build : BuildingModel::getBuildingsIn(village_.ident, side_)) {
        Vec2 at = BuildingModel::getPostionFromInt(build.position);
        char frame[32];
        std::snprintf(frame, sizeof frame, "b%d.png", build.building);
        auto sprite = engine::Sprite::createWithFrame(frame);
        sprite->setPosition(at);
        sprite->setAnchor(Vec2(0, 0));
        sprite->setScale(kBuildingScale);
        addChild(std::move(sprite), kContentZ, build.position);
        auto level = createLightLabel(int2str(build.level), 22, at);
        level->setAnchor(Vec2(0, 0));
        addChild(std::move(level), kContentZ);
        if (build.position >= 1 && build.position <= kSlotCount) occupied[build.position] = true;
    }
    for (int slot = 1; slot < kSlotCount; ++slot) {
        if (occupied[slot]) continue;
        Vec2 at = BuildingModel::getPostionFromInt(slot);
        auto land = engine::Sprite::createWithFrame("land.png");
        land->setPosition(at.x - 16, at.y + 16);
        land->setScale(kBuildingScale);
        land->setAnchor(Vec2(0, 0));
        addChild(std::move(land), kContentZ);
    }
}

// The bar shows a stock within the int range its figures take, a stock
// beyond it as the range's end (a plain cast turned 3 * 10^9 of wood into
// -2147483648).
void MasterScene::showGameInfo() {
    float w = visibleSize_.width, y = visibleSize_.height - 150;
    int64_t now = Session::serverNow();
    stocksShownAt_ = now;
    addResourcesData(stockShownAt(rules::kWood, now), village_.stores, kWoodBarTag, Vec2(w / 2 - 224, y));
    addResourcesData(stockShownAt(rules::kStone, now), village_.stores, kStoneBarTag, Vec2(w / 2 - 74, y));
    addResourcesData(stockShownAt(rules::kIron, now), village_.stores, kIronBarTag, Vec2(w / 2 + 74, y));
    addResourcesData(stockShownAt(rules::kCrop, now), village_.granaries, kCropBarTag, Vec2(w / 2 + 224, y));

    // Construction on either side can be sped up, so the button shows on
    // both sides while any job runs.
    size_t running = QueueModel::getQueueIn(village_.ident, kFieldsSide).size() +
                     QueueModel::getQueueIn(village_.ident, kCentreSide).size();
    if (running > 0) {
        auto menu = engine::Menu::create(GameUtilities::createButton(
            "Speed up", [this](Node* sender) { speedUp(sender); },
            Vec2(w / 2, visibleSize_.height * 0.125f)));
        menu->setPosition(0, 0);
        addChild(std::move(menu), kSpeedUpZ);
    }

    // The balance starts just right of its coin and grows away from it, so
    // that six digits stay as readable as one.
    auto gold = engine::Sprite::createWithFrame("gold.png");
    gold->setPosition(60, visibleSize_.height - 190);
    float coinRight = 60 + gold->contentSize().width / 2;
    addChild(std::move(gold), kContentZ);
    auto balance = createLightLabel(int2str(GameManager::getInstance()->getGolds()), 24,
                                    Vec2(coinRight + 8, visibleSize_.height - 190));
    balance->setAnchor(Vec2(0, 0.5f));
    addChild(std::move(balance), kContentZ);
}

void MasterScene::addResourcesData(int amount, int capacity, int tag, Vec2 position) {
    auto back = engine::Sprite::createWithFrame("bar1.png");
    back->setPosition(position);
    addChild(std::move(back), kBarZ);

    const char* icon = tag == kWoodBarTag    ? "wood.png"
                       : tag == kStoneBarTag ? "stone.png"
                       : tag == kIronBarTag  ? "iron.png"
                                             : "crop.png";
    auto sprite = engine::Sprite::createWithFrame(icon);
    sprite->setPosition(position.x - 60, position.y);
    addChild(std::move(sprite), kIconZ);

    auto bar = engine::ProgressBar::create("bar2.png");
    bar->setPosition(position);
    bar->setPercent(fillPercent(amount, capacity));
    addChild(std::move(bar), kContentZ, tag);

    auto stock = createLightLabel(int2str(amount), 18, Vec2(position.x - 20, position.y), tag - 1);
    stock->setAnchor(Vec2(0, 0));
    fitWidth(*stock, kFigureRoom);
    addChild(std::move(stock), kContentZ);
    auto limit = createLightLabel(int2str(capacity), 18, Vec2(position.x - 20, position.y - 31), tag + 1);
    limit->setAnchor(Vec2(0, 0));
    fitWidth(*limit, kFigureRoom);
    addChild(std::move(limit), kContentZ);
}

int MasterScene::stockShownAt(int resource, int64_t serverTime) const {
    const float stored[rules::kResourceCount] = {village_.wood, village_.stone, village_.iron, village_.crop};
    double stock = stored[resource];
    if (stocksTime_ > 0) {
        int capacity = resource == rules::kCrop ? village_.granaries : village_.stores;
        stock = production_.stockAt(resource, stock, stocksTime_, serverTime, capacity, boostEnds_[resource],
                                    speed_);
    }
    return rules::saturate(std::floor(stock));
}

// The figures keep to their room as they grow, as when they were made.
void MasterScene::tickStocks() {
    if (village_.ident == 0 || stocksTime_ <= 0) return;
    int64_t now = Session::serverNow();
    if (now == stocksShownAt_) return;
    stocksShownAt_ = now;
    for (int resource = 0; resource < rules::kResourceCount; ++resource) {
        int tag = kBarTags[resource];
        int amount = stockShownAt(resource, now);
        int capacity = resource == rules::kCrop ? village_.granaries : village_.stores;
        auto* figure = dynamic_cast<engine::Label*>(findChildByTag(tag - 1));
        if (figure && figure->text() != int2str(amount)) {
            figure->setText(int2str(amount));
            fitWidth(*figure, kFigureRoom);
        }
        if (auto* bar = dynamic_cast<engine::ProgressBar*>(findChildByTag(tag)))
            bar->setPercent(fillPercent(amount, capacity));
    }
}

// A job that had ended before the screen was built never got a label, so
// it asks for nothing; a job that ends while the screen shows loses its
// label and asks once.
void MasterScene::gameUpdate(float) {
    if (refreshPending_) {
        refreshPending_ = false;
        refresh();
    }
    tickStocks();
    for (const Queue& job : queue_) {
        int64_t remaining = GameUtilities::TimeIntervalSinceDate(job.end);
        if (remaining < 0) {
            if (removeChildByTag(kCountdownTagBase + job.position)) LiveState::instance().askForState();
            continue;
        }
        showCountdown(job, remaining);
    }
}

void MasterScene::showCountdown(const Queue& job, int64_t remaining) {
    std::string text = GameUtilities::FormatTimeInterval(remaining);
    int tag = kCountdownTagBase + job.position;
    if (auto* label = dynamic_cast<engine::Label*>(findChildByTag(tag))) {
        label->setText(text);
        return;
    }
    Vec2 at = BuildingModel::getPostionFromInt(job.position);
    auto label = createLightLabel(text, 18, Vec2(at.x, at.y + 60), tag);
    label->setAnchor(Vec2(0, 0));
    addChild(std::move(label), kContentZ);
}

engine::Rect MasterScene::slotArea(int slot) {
    if (slot == kSlotCount) return kFrontStrip;
    Vec2 at = BuildingModel::getPostionFromInt(slot);
    return engine::Rect(at.x, at.y, kSlotSize, kSlotSize);
}

// Neighbouring rows overlap by a few points; the later slot wins there, and
// the front strip takes only what no square claims (it runs under the
// bottom row).
int MasterScene::slotAt(Vec2 point) {
    int hit = 0;
    for (int slot = 1; slot < kSlotCount; ++slot) {
        if (slotArea(slot).contains(point)) hit = slot;
    }
    if (hit == 0 && slotArea(kSlotCount).contains(point)) hit = kSlotCount;
    return hit;
}

// Empty slots read as type 0; anything outside the catalog's range counts
// as empty too. Whatever opens, a flyer menu of an earlier tap goes first.
bool MasterScene::onTouchBegan(engine::Touch& touch, engine::Event&) {
    int slot = village_.ident != 0 ? slotAt(touch.location) : 0;
    if (slot == 0) return true;
    playEffect("clank.mp3");
    selectedBuild_ = BuildingModel::getBuildingAt(village_.ident, side_, slot);
    int type = selectedBuild_.building;
    if (!rules::isBuildingType(type)) {
        removeFlyerMenus();
        if (auto dialog = NewBuildingsDialog::createDialog(slot, side_))
            addChild(std::move(dialog), ui::kDialogZ);
    } else if (Openers::hasFlyerMenu(type)) {
        makeFlayerMenu(type);
    } else {
        upgradeBuilding(nullptr);
    }
    return true;
}

// Every menu starts with the upgrade item, the alliance building's too, so
// that every building can be upgraded; the rest comes from the opener table.
void MasterScene::makeFlayerMenu(int type) {
    auto menu = engine::Menu::create();
    menu->addItem(engine::MenuItem::create("building.png", "building.png", "",
                                           [this](Node* sender) { upgradeBuilding(sender); }));
    for (const FlyerOpener* row : Openers::flyerItems(type, flyerState())) {
        menu->addItem(engine::MenuItem::create(row->picture, row->picture, "",
                                               [this, row](Node*) { openDialog(*row); }));
    }
    menu->alignItemsHorizontally(15);
    menu->setPosition(visibleSize_.width / 2, visibleSize_.height * 0.21f);
    addChild(std::move(menu), kContentZ, ui::kBuildingMenuTag);
}

FlyerState MasterScene::flyerState() const {
    FlyerState state;
    state.villages = GameManager::getInstance()->getVillagesCount();
    Player player = PlayerModel::getPlayer(GameManager::getInstance()->getPlayerId());
    if (player.alliance != 0) {
        bool founder = AllianceModel::getAlliance(player.alliance).founder == player.ident;
        state.role = founder ? AllianceRole::Founder : AllianceRole::Member;
    }
    return state;
}

void MasterScene::removeFlyerMenus() {
    while (removeChildByTag(ui::kBuildingMenuTag)) {
    }
}

void MasterScene::reopenFlyerMenu() {
    selectedBuild_ = BuildingModel::getBuildingAt(village_.ident, side_, selectedBuild_.position);
    int type = selectedBuild_.building;
    if (rules::isBuildingType(type) && Openers::hasFlyerMenu(type)) makeFlayerMenu(type);
}

// A row without a dialog yet leaves everything as it is.
void MasterScene::openDialog(const FlyerOpener& row) {
    if (!row.dialog) return;
    removeFlyerMenus();
    playEffect("clank.mp3");
    OpenContext context;
    context.selected = selectedBuild_;
    context.village = village_.ident;
    context.alliance = PlayerModel::getPlayer(GameManager::getInstance()->getPlayerId()).alliance;
    if (auto dialog = row.dialog(context)) addChild(std::move(dialog), ui::kDialogZ);
}

void MasterScene::openDialog(std::string_view opener) {
    if (const FlyerOpener* row = Openers::flyerOpener(opener)) openDialog(*row);
}

void MasterScene::upgradeBuilding(Node*) {
    removeFlyerMenus();
    if (selectedBuild_.building == 0) return;
    playEffect("clank.mp3");
    if (auto dialog = UpgradeBuildingDialog::createDialog(selectedBuild_))
        addChild(std::move(dialog), ui::kDialogZ);
}

// The server decides what is sped up and what it costs; its answer rebuilds
// the screen.
void MasterScene::speedUp(Node*) {
    playEffect("click.mp3");
    ServerSide::getInstance()->speedUp(village_.ident);
}

// The arrows move as their pictures say: "btn_next.png" (tag 1437) to the
// next village of the list, "btn_back.png" to the previous one.
void MasterScene::changeVillage(Node* sender) {
    bool next = sender && sender->tag() == kNextVillageTag;
    GameManager::getInstance()->changeVillage(!next);
    reload(sender);
}

// Called from inside the "Data Updated" dispatch, and by the village arrows.
// The screen stays the running one and rebuilds in place, so no other
// screen is left behind that could react to the rest of the dispatch. The
// rebuild waits for the layer's next update: answers are handed over at the
// start of a frame and updates run before it is drawn, so the frame draws
// the new state, and several answers of one frame make one rebuild. Until
// then the old content stands, as the old screen did until the next frame.
void MasterScene::reload(Node*) { refreshPending_ = true; }

// However many failures arrive, one box shows at a time; its "Reload" is
// the game's own (asking for the player's state again).
void MasterScene::showNetworkError(Node*) { MiniDialogLayer::showConnectionError(*this, kErrorBoxZ); }

// The dialogs of the military, market and alliance screens, by the names
// the opener table gives them.

void MasterScene::showArmyDialog(Node*) { openDialog("showArmyDialog"); }
void MasterScene::showTrainingDialog(Node*) { openDialog("showTrainingDialog"); }
void MasterScene::showResearches(Node*) { openDialog("showResearches"); }
void MasterScene::smithyDialog(Node*) { openDialog("smithyDialog"); }
void MasterScene::showExchangeResourcesDialog(Node*) { openDialog("showExchangeResourcesDialog"); }
void MasterScene::showSendResourcesDialog(Node*) { openDialog("showSendResourcesDialog"); }
void MasterScene::showAllianceMembersDialog(Node*) { openDialog("showAllianceMembersDialog"); }
void MasterScene::messageAllianceDialog(Node*) { openDialog("messageAllianceDialog"); }
void MasterScene::showAllianceInfoDialog(Node*) { openDialog("showAllianceInfoDialog"); }
void MasterScene::showInviteDialog(Node*) { openDialog("showInviteDialog"); }
void MasterScene::showJoinersDialog(Node*) { openDialog("showJoinersDialog"); }
void MasterScene::showCreateAllianceDialog(Node*) { openDialog("showCreateAllianceDialog"); }
void MasterScene::showAlliancesDialog(Node*) { openDialog("showAlliancesDialog"); }
void MasterScene::showInvitationsDialog(Node*) { openDialog("showInvitationsDialog"); }
