#include "dialogs/PlusDialog.h"

#include <iterator>

#include "app/GameManager.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "net/ServerSide.h"
#include "rules/Economy.h"
#include "rules/Military.h"
#include "rules/WorldSpeed.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

using engine::Vec2;

namespace {

// Half the width of the price buttons ("tiny_button.png").
constexpr float kPriceButtonHalfWidth = 56;
// What a running boost's countdown keeps between itself and the row's title.
constexpr float kCountdownGap = 14;

// Odd rows light, even rows dark.
std::string backgroundOf(int k) { return k % 2 == 1 ? "back1.png" : "back2.png"; }

// The rows' texts name the bonuses the rules grant; should the rules change,
// these must change with them.
static_assert(rules::kBoostBonus == 0.25, "the resource rows promise 25%");
static_assert(rules::boostedTrainingTime(100, true) == 50, "the training row promises 50%");

// One boost a row, in list order; the row's number (from 1) is its price
// button's tag. The title's lead is followed by six spaces and the days of
// rules::boostDays, the row's item name is what the server sells it under.
struct BoostRow {
    const char* icon;
    const char* lead;
    const char* description;
    const char* item;
    int64_t (GameManager::*end)() const;
};
constexpr BoostRow kRows[] = {
    {"wood.png", "+25%", "Increase wood profuction by 25%", "wood", &GameManager::getWoodProd},
    {"stone.png", "+25%", "Increase stone profuction by 25%", "stone", &GameManager::getStoneProd},
    {"iron.png", "+25%", "Increase iron profuction by 25%", "iron", &GameManager::getIronProd},
    {"crop.png", "+25%", "Increase crop profuction by 25%", "crop", &GameManager::getCropProd},
    {"clock.png", "Plus", "Double your building list", "plus", &GameManager::getPlus},
    {"defence.png", "Shield", "Protect your village from attacks", "shield", &GameManager::getShield},
    {"clock.png", "Training", "Reduce training time by 50%", "training", &GameManager::getTraining},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// The list's geometry: rows of 94 points, row 1 on top of a 658-point
// content seen through a 539-point view.
constexpr float kRowHeight = 94;
constexpr float kContentWidth = 520;
constexpr float kContentHeight = kRowHeight * kRowCount;
constexpr float kViewHeight = 539;

const BoostRow* rowOf(int tag) { return tag >= 1 && tag <= kRowCount ? &kRows[tag - 1] : nullptr; }

// The seconds the boost of a row has left on the server's clock; negative
// once it has run out or when it never ran (-1).
int64_t timeLeft(const BoostRow& row) {
    return GameUtilities::TimeIntervalSinceDate((GameManager::getInstance()->*row.end)());
}

// A boost's length as the world runs it: whole days on a world at speed 1,
// its running time on a faster (or slower) one, where days would be wrong.
std::string titleOf(const BoostRow& row) {
    rules::Boost boost = rules::boostFromName(row.item);
    const double speed = Session::worldSpeed();
    std::string length =
        speed == 1
            ? int2str(rules::boostDays(boost)) + " days"
            : GameUtilities::FormatTimeInterval(rules::worldSeconds(rules::boostSeconds(boost), speed));
    return std::string(row.lead) + "      " + length;
}

}  // namespace

std::unique_ptr<PlusDialog> PlusDialog::createDialog() {
    auto dialog = std::make_unique<PlusDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool PlusDialog::init() {
    if (!initWithTitle("Plus +")) return false;
    auto view = engine::ScrollView::create(engine::Size(kContentWidth, kViewHeight), engine::Node::create());
    view->setAnchor(Vec2(0, 0));
    view->setPosition(frameLeft, frameTop - 595);
    view->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView = addChild(std::move(view), ui::kTextZ);
    engine::Node& content = *scrollView->container();

    for (int k = 1; k <= kRowCount; ++k)
        ui::addPicture(content, backgroundOf(k), Vec2(1, kContentHeight - kRowHeight * static_cast<float>(k)),
                       0);
    auto menu = engine::Menu::create();
    for (int k = 1; k <= kRowCount; ++k) menu->addItem(addRow(content, k));
    menu->setPosition(0, 0);
    content.addChild(std::move(menu));

    // Row 1 at the top; the list stops dead at its ends.
    content.setContentSize(engine::Size(kContentWidth, kContentHeight));
    scrollView->setContentOffset(Vec2(0, kViewHeight - kContentHeight));
    scrollView->setBounceable(false);
    scheduleUpdate();
    return true;
}

std::unique_ptr<engine::MenuItem> PlusDialog::addRow(engine::Node& content, int k) {
    const BoostRow& row = kRows[k - 1];
    const float y = kContentHeight - kRowHeight / 2 - kRowHeight * static_cast<float>(k - 1);
    const Vec2 leftMiddle(0, 0.5f), rightMiddle(1, 0.5f);
    // The texts take the colour that reads on their row; the price sits on
    // its light button.
    const engine::Color ink = TableCell::textColorOn(backgroundOf(k));
    const ui::TextStyle title{ui::kTitleFont, 30, ink};
    const ui::TextStyle description{ui::kTitleFont, 26, ink};
    // The iron row's price is set in the title font, unlike the others.
    const ui::TextStyle price{k == 3 ? ui::kTitleFont : ui::kFigureFont, 26, ui::kDarkBrown};

    ui::addPicture(content, row.icon, Vec2(25, y), 1, Vec2(0.5f, 0.5f));
    engine::Label* heading = ui::addText(content, titleOf(row), title, Vec2(50, y + 20), 1, leftMiddle);
    // A description never runs under the price button: a wider one is
    // narrowed to the room left of it.
    engine::Label* about =
        ui::addText(content, row.description, description, Vec2(50, y - 20), 1, leftMiddle);
    const float textRight = 450 - kPriceButtonHalfWidth - 8;
    const float room = textRight - 50;
    if (about->contentSize().width > room) about->setScale(room / about->contentSize().width, 1);
    ui::addPicture(content, "a_gold.png", Vec2(470, y), 1, Vec2(0.5f, 0.5f));
    ui::addText(content, int2str(rules::kBoostPrice), price, Vec2(450, y), 1, rightMiddle);
    // Only a running boost has a countdown; one bought while the dialog is
    // open shows in the next dialog. It ends where the description may, and
    // the title keeps clear of it (a boost bought many times over runs for
    // hundreds of hours).
    int64_t remaining = timeLeft(row);
    if (remaining > 0) {
        engine::Label* countdown =
            ui::addText(content, GameUtilities::FormatTimeInterval(remaining), {ui::kFigureFont, 24, ink},
                        Vec2(textRight, y + 20), 1, rightMiddle);
        countdown->setTag(kTimeLeftTagBase + k);
        heading->setMaxWidth(room - countdown->contentSize().width - kCountdownGap);
    }

    auto button = engine::MenuItem::create("tiny_button.png", "tiny_button_s.png", "",
                                           [this](engine::Node* sender) { execute(sender); });
    button->setTag(k);
    button->setPosition(450, y);
    return button;
}

std::string PlusDialog::itemName(int tag) {
    const BoostRow* row = rowOf(tag);
    return row ? row->item : "";
}

void PlusDialog::execute(engine::Node* sender) {
    if (!sender) return;
    std::string item = itemName(sender->tag());
    if (item.empty()) return;
    ServerSide::getInstance()->buyItem(item, sendOrder());
}

void PlusDialog::gameUpdate(float) {
    if (!scrollView) return;
    engine::Node& content = *scrollView->container();
    for (int k = 1; k <= kRowCount; ++k) {
        auto* label = dynamic_cast<engine::Label*>(content.findChildByTag(kTimeLeftTagBase + k));
        if (!label) continue;
        int64_t left = timeLeft(kRows[k - 1]);
        if (left < 0)
            label->removeFromParent();
        else
            label->setText(GameUtilities::FormatTimeInterval(left));
    }
}
