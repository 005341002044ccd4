#include "dialogs/ExchangeResourcesDialog.h"

#include <array>
#include <string>

#include "app/GameManager.h"
#include "engine/Sprite.h"
#include "net/ServerSide.h"
#include "ui/DialogKit.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Size;
using engine::Vec2;

namespace {

using Pair = ExchangeResourcesDialog::Pair;

// The rows from the bottom of the list up, in groups of the resource
// bought: crop first, so that the wood rows end up on top.
constexpr std::array<Pair, 12> kPairs = {{
    {1, rules::kCrop, rules::kIron},
    {2, rules::kCrop, rules::kStone},
    {3, rules::kCrop, rules::kWood},
    {4, rules::kIron, rules::kCrop},
    {5, rules::kIron, rules::kStone},
    {6, rules::kIron, rules::kWood},
    {7, rules::kStone, rules::kCrop},
    {8, rules::kStone, rules::kIron},
    {9, rules::kStone, rules::kWood},
    {10, rules::kWood, rules::kCrop},
    {11, rules::kWood, rules::kIron},
    {12, rules::kWood, rules::kStone},
}};

constexpr float kRowWidth = 520;
constexpr float kRowHeight = 62;
// The space above each group of rows (the last one's included).
constexpr float kGroupGap = 25;
constexpr Size kViewSize(520, 500);
constexpr float kTextSize = 26;
// The row's background lies under its texts and icons.
constexpr int kRowBackgroundZ = 10;
// The tabs sit above the list's top edge, in the layer of the close button.
constexpr int kTabsZ = ui::kCloseButtonZ;

// The icons stand in the 30 points between a row's end and its text, so
// they are drawn at that width whatever the atlas's size.
constexpr float kIconWidth = 30;
// The Buy and Sell figures start and end 50 points inside the row and keep
// this far from the Exchange button between them.
constexpr float kFigureInset = 50;
constexpr float kFigureGap = 6;

void addIcon(engine::Node& row, rules::Resource resource, Vec2 position, Vec2 anchor) {
    engine::Sprite* icon = ui::addPicture(row, ui::kResourceIcons[resource], position, ui::kTextZ, anchor);
    fitWidth(*icon, kIconWidth);
}

std::string buyText(int amount) { return "Buy " + int2str(amount); }
std::string sellText(int amount) { return "Sell " + int2str(rules::exchangeSellAmount(amount)); }

bool isStep(int amount) {
    for (int step : rules::kExchangeSteps) {
        if (step == amount) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<ExchangeResourcesDialog> ExchangeResourcesDialog::createDialog() {
    auto dialog = std::make_unique<ExchangeResourcesDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ExchangeResourcesDialog::init() {
    if (!initWithTitle("Exchange Resources")) return false;
    amount = rules::kExchangeSteps[0];
    addTabs();
    addRows();
    return true;
}

const ExchangeResourcesDialog::Pair* ExchangeResourcesDialog::pairOf(int index) {
    for (const Pair& pair : kPairs) {
        if (pair.index == index) return &pair;
    }
    return nullptr;
}

std::unique_ptr<engine::MenuItem> ExchangeResourcesDialog::createTabButton(int step) {
    std::string number = int2str(step);
    auto tab = engine::MenuItem::create("u" + number + ".png", "", "s" + number + ".png",
                                        [this](engine::Node* sender) { changeMount(sender); });
    tab->setTag(step);
    return tab;
}

void ExchangeResourcesDialog::addTabs() {
    auto menu = engine::Menu::create();
    for (int step : rules::kExchangeSteps) tabButtons.push_back(menu->addItem(createTabButton(step)));
    menu->alignItemsHorizontally(3);
    menu->setAnchor(Vec2(0.5f, 0));
    menu->setPosition(centerX, frameTop - 78);
    addChild(std::move(menu), kTabsZ);
    showChosenTab();
}

// The step in use shows pressed in (its tab disabled), as the forum's
// switch shows the forum on screen.
void ExchangeResourcesDialog::showChosenTab() {
    for (engine::MenuItem* tab : tabButtons) tab->setEnabled(tab->tag() != amount);
}

// Stacks the rows upwards from y = 0 with a gap above each group, gathers
// their buttons into one menu in the container's coordinates, and opens the
// list at its top.
void ExchangeResourcesDialog::addRows() {
    auto container = engine::Node::create();
    auto menu = engine::Menu::create();
    float y = 0;
    for (size_t i = 0; i < kPairs.size(); ++i) {
        const Pair& pair = kPairs[i];
        auto row = prepareCell(pair.left, pair.right, pair.index);
        row->setAnchor(Vec2(0, 0));
        row->setPosition(0, y);
        container->addChild(std::move(row));
        for (auto& button : pendingButtons_) {
            button->setPosition(button->position() + Vec2(0, y));
            menu->addItem(std::move(button));
        }
        pendingButtons_.clear();
        y += kRowHeight;
        if (i + 1 == kPairs.size() || kPairs[i + 1].left != pair.left) y += kGroupGap;
    }
    container->addChild(std::move(menu), ui::kTextZ);
    container->setContentSize(Size(kRowWidth, y));

    auto view = engine::ScrollView::create(kViewSize, std::move(container));
    view->setPosition(frameLeft, frameTop - 599);
    view->setAnchor(Vec2(0, 0));
    view->setDirection(engine::ScrollView::Direction::Vertical);
    view->setBounceable(false);
    // The gap above the top group stays above the view, so that the top row
    // meets the view's top edge.
    view->setContentOffset(Vec2(0, kViewSize.height + kGroupGap - y));
    scrollView = addChild(std::move(view), ui::kTextZ);
}

std::unique_ptr<engine::Node> ExchangeResourcesDialog::prepareCell(rules::Resource left,
                                                                   rules::Resource right, int index) {
    auto row = engine::Node::create();
    row->setContentSize(Size(kRowWidth, kRowHeight));
    const std::string background = index % 2 != 0 ? "sback1.png" : "sback2.png";
    ui::addPicture(*row, background, Vec2(1, 0), kRowBackgroundZ);

    // Cream labels on the dark rows, dark ones on the light rows.
    auto label = TableCell::isDarkRow(background) ? createLightLabel : createDarkLabel;
    float middle = kRowHeight / 2;
    // In the row's coordinates; addRows moves it by the row's place.
    auto button = GameUtilities::createButton(
        "Exchange", [this](engine::Node* sender) { doExchange(sender); }, Vec2(kRowWidth / 2, middle),
        GameUtilities::ButtonSize::Normal, index);
    const engine::Rect between = button->boundingBox();
    buyRoom_ = between.minX() - kFigureGap - kFigureInset;
    sellRoom_ = kRowWidth - kFigureInset - kFigureGap - between.maxX();

    auto buy = label(buyText(amount), kTextSize, Vec2(kFigureInset, middle), 0);
    buy->setAnchor(Vec2(0, 0.5f));
    fitWidth(*buy, buyRoom_);
    buyLabels.push_back(row->addChild(std::move(buy), ui::kTextZ));
    auto sell = label(sellText(amount), kTextSize, Vec2(kRowWidth - kFigureInset, middle), 0);
    sell->setAnchor(Vec2(1, 0.5f));
    fitWidth(*sell, sellRoom_);
    sellLabels.push_back(row->addChild(std::move(sell), ui::kTextZ));

    addIcon(*row, left, Vec2(20, middle), Vec2(0, 0.5f));
    addIcon(*row, right, Vec2(kRowWidth - 20, middle), Vec2(1, 0.5f));
    exchangeButtons.push_back(button.get());
    pendingButtons_.push_back(std::move(button));
    return row;
}

void ExchangeResourcesDialog::changeMount(engine::Node* sender) {
    if (!sender || !isStep(sender->tag())) return;
    amount = sender->tag();
    showChosenTab();
    for (engine::Label* label : buyLabels) {
        label->setText(buyText(amount));
        fitWidth(*label, buyRoom_);
    }
    for (engine::Label* label : sellLabels) {
        label->setText(sellText(amount));
        fitWidth(*label, sellRoom_);
    }
}

void ExchangeResourcesDialog::doExchange(engine::Node* sender) {
    const Pair* pair = sender ? pairOf(sender->tag()) : nullptr;
    if (!pair) return;
    ServerSide::getInstance()->exchangeResources(
        GameManager::getInstance()->getVillageId(), std::string(rules::resourceName(pair->left)),
        std::string(rules::resourceName(pair->right)), amount, sendOrder());
}
