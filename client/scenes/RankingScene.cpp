#include "scenes/RankingScene.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/GameManager.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "ui/ScreenFrame.h"
#include "ui/Sound.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr int kContentZ = 2;

// The back button's distance from the left edge, on the title's line.
constexpr float kButtonInset = 48;

}  // namespace

RankingScene::RankingScene(std::string title, Captions captions)
    : title_(std::move(title)), captions_(captions) {}

bool RankingScene::init() {
    visibleSize_ = engine::Director::instance().visibleSize();
    showFrame();
    // Fixed priority, so that an open dialog's own back key (a node's
    // listener) hears first; the layer owns it, so it ends with the screen.
    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [this](engine::KeyEvent& event) { onKeyReleased(event.key, event); };
    engine::Director::instance().eventDispatcher().addListener(keys, 1, this);
    viewData(this);
    return true;
}

// The leather, the bar along the top, the title and the back button on it.
void RankingScene::showFrame() {
    ui::addScreenFrame(*this, title_);
    auto back = engine::MenuItem::create("btn_back.png", "", "", [this](Node* sender) { goBack(sender); });
    back->setPosition(kButtonInset, ui::screenTitleLine());
    auto menu = engine::Menu::create(std::move(back));
    menu->setPosition(0, 0);
    addChild(std::move(menu), kContentZ);
}

void RankingScene::viewData(Node* sender) {
    int column = 0;
    if (sender && sender != this) {
        column = sender->tag();
        if (column < 0 || column >= static_cast<int>(kColumns.size())) return;
    }
    playEffect("click.mp3");
    showList(column);
}

// Called from a button of the list it throws away; the old list lives on
// until the end of the frame.
void RankingScene::showList(int column) {
    column_ = column;
    records_ = recordsBy(kColumns[static_cast<size_t>(column)].column);
    if (list_) list_->removeFromParent();
    rows_.clear();
    firstShown_ = -1;

    // The table stacks its first node lowest: a placeholder as tall as every
    // record's row, with the switch on top of it. The rows themselves are
    // made as they come into view. Without records the switch stands alone.
    std::vector<std::unique_ptr<Node>> nodes;
    if (!records_.empty()) {
        auto rowsArea = Node::create();
        rowsArea->setContentSize(Size(kRowWidth, kRowHeight * static_cast<float>(records_.size())));
        nodes.push_back(std::move(rowsArea));
    }
    nodes.push_back(getTopSwitch(column));
    auto table =
        GameUtilities::createTable(std::move(nodes), Size(visibleSize_.width, kListHeight), Vec2(0, 0));
    list_ = addChild(std::move(table), kContentZ);

    // Scheduled after the scroll view's own update, so that the rows follow
    // a glide in the frame it moves; it ends with the list.
    list_->schedule([this](float) { showRowsInView(); }, 0, "rows");
    int viewRows = static_cast<int>(std::ceil(kListHeight / kRowHeight)) + 1 + 2 * kMarginRows;
    rows_.resize(static_cast<size_t>(std::min(viewRows, static_cast<int>(records_.size()))));
    showRowsInView();
}

std::unique_ptr<Node> RankingScene::getTopSwitch(int index) {
    auto row = Node::create();
    row->setContentSize(Size(visibleSize_.width, kSwitchHeight));
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    for (size_t n = 0; n < kColumns.size(); ++n) {
        auto button = GameUtilities::createButton(
            captions_[n], [this](Node* sender) { viewData(sender); }, kColumns[n].button,
            GameUtilities::ButtonSize::Normal, static_cast<int>(n));
        // The column on show is pressed in and cannot be pressed again.
        if (static_cast<int>(n) == index) button->setEnabled(false);
        menu->addItem(std::move(button));
    }
    row->addChild(std::move(menu));
    return row;
}

// The row of place n (0 at the top) stands on the count - 1 - n rows below
// it; the top of the view, in the container, is the view's height above the
// offset.
void RankingScene::showRowsInView() {
    if (!list_ || rows_.empty()) return;
    const int count = static_cast<int>(records_.size());
    const int built = static_cast<int>(rows_.size());
    float viewTop = list_->viewSize().height - list_->contentOffset().y;
    float first = std::floor(static_cast<float>(count) - viewTop / kRowHeight) - kMarginRows;
    int firstShown = static_cast<int>(std::clamp(first, 0.f, static_cast<float>(count - built)));
    if (firstShown == firstShown_) return;
    firstShown_ = firstShown;
    for (int index = firstShown; index < firstShown + built; ++index) {
        Row& row = rows_[static_cast<size_t>(index % built)];
        if (row.index != index) showRecord(row, index);
    }
}

void RankingScene::showRecord(Row& row, int index) {
    if (row.node) row.node->removeFromParent();
    auto node = makeRow(index);
    node->setAnchor(Vec2(0, 0));
    node->setPosition(0, kRowHeight * static_cast<float>(static_cast<int>(records_.size()) - 1 - index));
    row.node = list_->container()->addChild(std::move(node));
    row.index = index;
}

// The style is the record's place in the whole list, so the rows alternate
// as they would with every row built.
std::unique_ptr<Node> RankingScene::makeRow(int index) {
    const RankingRecord& record = records_[static_cast<size_t>(index)];
    auto cell = TableCell::create(Size(kRowWidth, kRowHeight), index);
    cell->setContent(record.name);
    cell->setContent2(int2str(record.population));
    cell->setContent3(int2str(record.attacking));
    cell->setContent4(int2str(record.defending));
    cell->setContent5(int2str(record.robbing));
    cell->setDisclosureCallback([this](Node* sender) { openRecord(sender); }, record.ident);
    return cell->render();
}

void RankingScene::goBack(Node*) {
    playEffect("click.mp3");
    GameManager::getInstance()->runScene(GameManager::kOuterVillage);
}

void RankingScene::onKeyReleased(engine::KeyCode key, engine::Event&) {
    if (key == engine::KeyCode::Back) engine::Director::instance().end();
}
