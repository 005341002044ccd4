#include "scenes/MapScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "app/GameManager.h"
#include "dialogs/VillageDialog.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "net/GameEvents.h"
#include "rules/Types.h"
#include "scenes/MenuLayer.h"
#include "store/BuildingModel.h"
#include "store/MapModel.h"
#include "store/VillageModel.h"
#include "ui/DialogLayer.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
#include "ui/Sound.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Z-orders of the map layer and of the grid inside the scroll view.
constexpr int kBackgroundZ = 0;
constexpr int kMapZ = 2;
constexpr int kTitleZ = 3;
// Above any dialog of the map, as on the village screen.
constexpr int kErrorBoxZ = 13;
constexpr int kTileZ = 0;
constexpr int kEdgeZ = 1;
constexpr int kNameZ = 2;

// A finger may wander this far, across or up and down, and still tap.
constexpr float kTapTolerance = 10;
constexpr float kNameFontSize = 20;
// What a village's name keeps clear of the next square.
constexpr float kNameInset = 4;
constexpr float kTitleFontSize = 34;

// Far beyond any level the game reaches; it keeps the grid's extent within
// what float positions place to the point.
constexpr int64_t kMaxRadius = 10000;

// The window's lowest square on one axis. The window keeps to the int range,
// so that every square has a name; only a village at the very end of that
// range sees its window shifted inwards.
int windowStart(int centre, int radius) {
    int64_t first = static_cast<int64_t>(centre) - radius;
    int64_t last = static_cast<int64_t>(std::numeric_limits<int>::max()) - 2 * static_cast<int64_t>(radius);
    return static_cast<int>(std::clamp<int64_t>(first, std::numeric_limits<int>::min(), last));
}

// How many squares a pool needs along a view extent: every square the view
// can touch at any offset, plus the margin on both sides.
int squaresAcross(float extent) {
    return static_cast<int>(std::ceil(extent / MapScene::kSquareSize)) + 1 + 2 * MapScene::kMarginSquares;
}

std::string squareName(int x, int y) {
    char name[32];
    std::snprintf(name, sizeof name, "%d,%d", x, y);
    return name;
}

bool readSquareName(const std::string& name, int& x, int& y) {
    return std::sscanf(name.c_str(), "%d,%d", &x, &y) == 2;
}

// Where the view stood when an answer made the map rebuild itself: the
// village the map showed and the view's centre from that village's square,
// in points, so that the spot stays put even when the window has grown or
// shrunk. The new grid takes it as it opens.
struct KeptView {
    int villageId = 0;
    Vec2 fromVillage;
};
std::optional<KeptView> keptView;

}  // namespace

MapScene::~MapScene() { stopListening(); }

void MapScene::onEnter() {
    Layer::onEnter();
    if (!refreshPending_) return;
    refreshPending_ = false;
    refresh();
}

void MapScene::onExit() {
    stopListening();
    Layer::onExit();
}

std::unique_ptr<engine::Scene> MapScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kWorldMap);
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    if (auto menu = MenuLayer::createLayer()) scene->addChild(std::move(menu), 2);
    return scene;
}

std::unique_ptr<MapScene> MapScene::create() {
    auto layer = std::make_unique<MapScene>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool MapScene::init() {
    visibleSize_ = engine::Director::instance().visibleSize();
    showTitleAndBackground();
    drawMap();
    listen();
    // Scheduled after the scroll view's own update, so that the tiles follow
    // a glide in the frame it moves.
    scheduleUpdate();
    return true;
}

void MapScene::showTitleAndBackground() {
    auto title = engine::Label::create("Map", ui::kTitleFont, kTitleFontSize);
    title->setTextColor(ui::kDarkBrown);
    title->enableOutline(ui::kCream, 2);
    title->setPosition(visibleSize_.width / 2, visibleSize_.height - title->contentSize().height);
    addChild(std::move(title), kTitleZ);
    auto background = engine::Sprite::create("leather.png");
    background->setPosition(visibleSize_.width / 2, visibleSize_.height / 2);
    background_ = addChild(std::move(background), kBackgroundZ);
}

int MapScene::radiusFor(int level) {
    int64_t radius = 5 * static_cast<int64_t>(std::max(level, 0)) + 1;
    return static_cast<int>(std::min(radius, kMaxRadius));
}

void MapScene::drawMap() {
    GameManager* game = GameManager::getInstance();
    currentVillage_ = VillageModel::getVillage(game->getVillageId());
    playerId_ = game->getPlayerId();
    int level = BuildingModel::getBuilding(currentVillage_.ident, rules::kArmyOverview).level;
    int radius = radiusFor(level);
    side_ = 2 * radius + 1;
    firstX_ = windowStart(currentVillage_.posX, radius);
    firstY_ = windowStart(currentVillage_.posY, radius);
    villages_ = MapModel::getVillagesIn(firstX_, firstY_, firstX_ + (side_ - 1), firstY_ + (side_ - 1));

    auto container = Node::create();
    float extent = kSquareSize * static_cast<float>(side_);
    container->setContentSize(Size(extent, extent));
    makePool(*container);
    drawEdge(*container);
    auto view = engine::ScrollView::create(visibleSize_, std::move(container));
    view->setPosition(0, 0);
    view->setAnchor(Vec2(0, 0));
    view->setBounceable(false);
    view->setGlides(false);
    // A window smaller than the view gets the margin that centres it.
    view->setMargin(Size(std::max(kEdgeMargin, (visibleSize_.width - extent) / 2),
                         std::max(kEdgeMargin, (visibleSize_.height - extent) / 2)));
    scrollView_ = addChild(std::move(view), kMapZ);
    scrollView_->setContentOffset(openingOffset());

    touchListener_ = engine::TouchListener::create();
    touchListener_->swallowTouches = false;
    touchListener_->onBegan = [this](engine::Touch& t, engine::Event& e) { return onTouchBegan(t, e); };
    touchListener_->onEnded = [this](engine::Touch& t, engine::Event& e) { onTouchEnded(t, e); };
    engine::Director::instance().eventDispatcher().addListener(touchListener_, scrollView_->container());

    showSquaresInView();
    showBackgroundAroundTheGrid();
}

// The tiles and names of a view's worth of squares, all on the container;
// showSquaresInView places them.
void MapScene::makePool(Node& container) {
    poolColumns_ = std::min(side_, squaresAcross(visibleSize_.width));
    poolRows_ = std::min(side_, squaresAcross(visibleSize_.height));
    pool_.assign(static_cast<size_t>(poolColumns_) * static_cast<size_t>(poolRows_), Square{});
    for (Square& square : pool_) {
        auto tile = engine::Sprite::createWithFrame("map0.png");
        tile->setAnchor(Vec2(0, 0));
        square.tile = container.addChild(std::move(tile), kTileZ);
        auto name = engine::Label::create("", ui::kTitleFont, kNameFontSize);
        name->setAnchor(Vec2(0, 0));
        // A name keeps to its own square, however long: the square's
        // dialog shows it whole.
        name->setMaxWidth(kSquareSize - kNameInset);
        name->setVisible(false);
        square.name = container.addChild(std::move(name), kNameZ);
    }
    shownColumn_ = shownRow_ = -1;
}

// Four strips just outside the grid, so that the frame stands in the
// margin and covers no square.
void MapScene::drawEdge(Node& container) {
    float extent = container.contentSize().width, w = kEdgeWidth;
    const engine::Rect strips[] = {
        {-w, -w, extent + 2 * w, w},
        {-w, extent, extent + 2 * w, w},
        {-w, 0, w, extent},
        {extent, 0, w, extent},
    };
    for (const engine::Rect& strip : strips) {
        auto edge = engine::ColorLayer::create(ui::kCream);
        edge->setAnchor(Vec2(0, 0));
        edge->setContentSize(strip.size);
        edge->setPosition(strip.origin);
        edge->setName("edge");
        container.addChild(std::move(edge), kEdgeZ);
    }
}

Vec2 MapScene::villageCentre() const {
    // The window holds the village, so its column and row are below the side.
    auto centre = [](int position, int first) {
        return kSquareSize * static_cast<float>(static_cast<int64_t>(position) - first) + kSquareSize / 2;
    };
    return {centre(currentVillage_.posX, firstX_), centre(currentVillage_.posY, firstY_)};
}

Vec2 MapScene::openingOffset() {
    Vec2 spot = villageCentre();
    std::optional<KeptView> kept = std::exchange(keptView, std::nullopt);
    if (kept && kept->villageId == currentVillage_.ident) spot = spot + kept->fromVillage;
    Size view = scrollView_->viewSize();
    Vec2 offset = Vec2(view.width / 2, view.height / 2) - spot;
    Vec2 lo = scrollView_->minContainerOffset(), hi = scrollView_->maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

void MapScene::keepView() const {
    if (!scrollView_) return;
    Size view = scrollView_->viewSize();
    Vec2 spot = Vec2(view.width / 2, view.height / 2) - scrollView_->contentOffset();
    keptView = KeptView{currentVillage_.ident, spot - villageCentre()};
}

void MapScene::update(float) {
    if (refreshPending_) {
        refreshPending_ = false;
        refresh();
    }
    showSquaresInView();
    showBackgroundAroundTheGrid();
}

// The tiles are opaque, so while the grid fills the whole view the leather
// under it would cost a full-screen fill a frame and show nothing.
void MapScene::showBackgroundAroundTheGrid() {
    if (!scrollView_ || !background_) return;
    Vec2 offset = scrollView_->contentOffset();
    Size grid = scrollView_->container()->contentSize();
    Size view = scrollView_->viewSize();
    bool covered = offset.x <= 0 && offset.y <= 0 && offset.x + grid.width >= view.width &&
                   offset.y + grid.height >= view.height;
    background_->setVisible(!covered);
}

// Square (c, r) always lives in pool entry (c mod columns, r mod rows), so a
// step of the view re-skins only the column or row that came into it.
void MapScene::showSquaresInView() {
    if (!scrollView_ || pool_.empty()) return;
    Vec2 offset = scrollView_->contentOffset();
    auto firstShown = [this](float scrolled, int count) {
        float first = std::floor(scrolled / kSquareSize) - kMarginSquares;
        return static_cast<int>(std::clamp(first, 0.f, static_cast<float>(side_ - count)));
    };
    int firstColumn = firstShown(-offset.x, poolColumns_);
    int firstRow = firstShown(-offset.y, poolRows_);
    if (firstColumn == shownColumn_ && firstRow == shownRow_) return;
    shownColumn_ = firstColumn;
    shownRow_ = firstRow;
    for (int column = firstColumn; column < firstColumn + poolColumns_; ++column) {
        for (int row = firstRow; row < firstRow + poolRows_; ++row) {
            Square& square = pool_[static_cast<size_t>(column % poolColumns_) * poolRows_ + row % poolRows_];
            if (square.column != column || square.row != row) showSquare(square, column, row);
        }
    }
}

void MapScene::showSquare(Square& square, int column, int row) {
    const MapItem* village = villageAt(column, row);
    const char* picture = !village                                  ? "map0.png"
                          : village->ident == currentVillage_.ident ? "map1.png"
                          : village->player == playerId_            ? "map2.png"
                                                                    : "map3.png";
    Vec2 corner(kSquareSize * static_cast<float>(column), kSquareSize * static_cast<float>(row));
    square.tile->setFrame(picture);
    // Whatever size the art has, a tile covers its square exactly.
    square.tile->setContentSize(Size(kSquareSize, kSquareSize));
    square.tile->setPosition(corner);
    square.tile->setName(squareName(firstX_ + column, firstY_ + row));
    square.name->setVisible(village != nullptr);
    if (village) {
        square.name->setText(village->name);
        square.name->setPosition(corner);
    }
    square.column = column;
    square.row = row;
}

// A row with village id 0 stands for no village, as an empty square does.
const MapItem* MapScene::villageAt(int column, int row) const {
    int x = firstX_ + column, y = firstY_ + row;
    auto found = std::lower_bound(
        villages_.begin(), villages_.end(), std::pair(x, y),
        [](const MapItem& item, std::pair<int, int> square) { return std::pair(item.x, item.y) < square; });
    if (found == villages_.end() || found->x != x || found->y != y || found->ident == 0) return nullptr;
    return &*found;
}

void MapScene::listen() {
    auto& dispatcher = engine::Director::instance().eventDispatcher();
    // Fixed-priority listeners, as on the village screen: an answer imported
    // before the new map has entered still rebuilds it; onExit takes them
    // away again.
    updatedListener_ =
        dispatcher.addCustomListener(events::kDataUpdated, [this](engine::CustomEvent&) { reload(nullptr); });
    failedListener_ = dispatcher.addCustomListener(
        events::kUpdateFailed, [this](engine::CustomEvent&) { showNetworkError(nullptr); });
}

void MapScene::stopListening() {
    auto& dispatcher = engine::Director::instance().eventDispatcher();
    for (auto* listener : {&updatedListener_, &failedListener_}) {
        if (*listener) dispatcher.removeListener(*listener);
        listener->reset();
    }
}

bool MapScene::onTouchBegan(engine::Touch& touch, engine::Event&) {
    touchStart_ = touch.location;
    return true;
}

bool MapScene::isMoved(const engine::Touch& touch) const {
    return std::fabs(touch.location.x - touchStart_.x) > kTapTolerance ||
           std::fabs(touch.location.y - touchStart_.y) > kTapTolerance;
}

// A drag ends here too when the scroll view has not taken it; it opens
// nothing.
void MapScene::onTouchEnded(engine::Touch& touch, engine::Event&) {
    if (isMoved(touch)) return;
    // The tiles must stand where the finger saw them, even before the frame
    // that follows a scroll.
    showSquaresInView();
    Vec2 point = scrollView_->convertToNodeSpace(touch.location) - scrollView_->contentOffset();
    int x = 0, y = 0;
    if (squareAt(point, x, y)) openSquare(x, y);
}

bool MapScene::squareAt(Vec2 point, int& x, int& y) const {
    bool found = false;
    for (const Square& square : pool_) {
        int tileX = 0, tileY = 0;
        if (!square.tile->boundingBox().contains(point) || !readSquareName(square.tile->name(), tileX, tileY))
            continue;
        if (!found || std::pair(tileX, tileY) < std::pair(x, y)) {
            x = tileX;
            y = tileY;
            found = true;
        }
    }
    return found;
}

void MapScene::openSquare(int x, int y) {
    playEffect("clank.mp3");
    if (auto dialog = VillageDialog::createDialog(x, y)) addChild(std::move(dialog), ui::kDialogZ);
}

// Called from inside the "Data Updated" dispatch; the rebuild waits for the
// map's next update, as on the village screen (MasterScene::reload), which
// comes before the frame is drawn.
void MapScene::reload(Node*) { refreshPending_ = true; }

// The map stays the running screen and rebuilds in place: everything but
// the open dialogs goes (the grid with its touch listener too), and the new
// grid opens where the old one was scrolled to. The map's own listeners stay
// with the layer, so no other screen is left behind to hear anything more.
void MapScene::refresh() {
    keepView();
    DialogLayer::removeAllButOpenDialogs(*this);
    scrollView_ = nullptr;
    background_ = nullptr;
    pool_.clear();
    showTitleAndBackground();
    drawMap();
    MenuLayer::refreshIn(parent());
}

// One box at a time, however many failures arrive; its "Reload" is the
// game's own.
void MapScene::showNetworkError(Node*) { MiniDialogLayer::showConnectionError(*this, kErrorBoxZ); }
