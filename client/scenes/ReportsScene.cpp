/*
 * Builds the list screen in two steps, the frame first and then the rows, both added straight to
 * the layer with nothing kept in fields. A tap on a row's button passes the report's id to the
 * game manager, and the report scene takes it from there.
 */
#include "scenes/ReportsScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "store/ReportModel.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
#include "ui/ScreenFrame.h"
#include "ui/Sound.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kContentZ = 2;
// Higher than kContentZ, so that the box is drawn in front of the back button's layer.
constexpr int kNoticeZ = 7;

// The back button's distance from the left edge, on the title's line.
constexpr float kButtonInset = 48;

}  // namespace

std::unique_ptr<engine::Scene> ReportsScene::createScene() {
    // Recorded before the layer is built, so it stays set even if init() fails and null is
    // returned.
    GameManager::getInstance()->setCurrentScene(GameManager::kReportList);
    auto layer = std::make_unique<ReportsScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

bool ReportsScene::init() {
    showFrame();
    showList();
    // Owned by the layer, so that the key ends with the screen.
    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [this](engine::KeyEvent& event) { onKeyReleased(event.key, event); };
    engine::Director::instance().eventDispatcher().addListener(keys, 1, this);
    return true;
}

// The leather, the bar along the top, the title and the back button on it.
void ReportsScene::showFrame() {
    engine::Size size = engine::Director::instance().visibleSize();
    // 32 below the top edge, with any fraction cut off: heights of 1024 and 1024.5 both give 992.
    float y0 = static_cast<float>(static_cast<int>(size.height - 32));

    ui::addScreenFrame(*this, "Reports");

    auto back = engine::MenuItem::create("btn_back.png", "", "", [this](Node* sender) { goBack(sender); });
    back->setPosition(kButtonInset, y0);
    auto menu = engine::Menu::create(std::move(back));
    menu->setPosition(0, 0);
    addChild(std::move(menu), kContentZ);
}

// The rows are made top first; the table stacks its first node lowest, so
// they go in reversed.
void ReportsScene::showList() {
    std::vector<Report> reports = ReportModel::getReports();
    if (reports.empty()) {
        // If no dialog comes back, the screen keeps just its frame and back button.
        if (auto notice = MiniDialogLayer::createDialog("Reports", "You Don't have any reports right now."))
            addChild(std::move(notice), kNoticeZ);
        return;
    }
    std::vector<std::unique_ptr<Node>> rows;
    // Counts up in the reports' own order, before the reversal below, so the top row has style 0
    // and the next one style 1.
    int style = 0;
    for (const Report& report : reports) {
        auto cell = TableCell::create(engine::Size(kRowWidth, kRowHeight), style++);
        cell->setIcon(report.viewed ? "mailo.png" : "mailn.png");
        cell->setContent(report.title);
        cell->setInfo(GameUtilities::DateTimeOnTwoLines(report.time));
        // The id given here is the one showReport reads back as the sender's tag.
        cell->setDisclosureCallback([this](Node* sender) { showReport(sender); }, report.ident);
        rows.push_back(cell->render());
    }
    std::reverse(rows.begin(), rows.end());
    engine::Size size = engine::Director::instance().visibleSize();
    addChild(GameUtilities::createTable(std::move(rows), engine::Size(size.width, kListHeight), Vec2(0, 0)),
             kContentZ);
}

void ReportsScene::showReport(Node* sender) {
    playEffect("click.mp3");
    GameManager* game = GameManager::getInstance();
    // Must be stored before runScene, because the report scene asks the game manager which report
    // to show. A null sender stores 0.
    game->setItemId(sender ? sender->tag() : 0);
    game->runScene(GameManager::kReport);
}

void ReportsScene::goBack(Node*) {
    playEffect("click.mp3");
    GameManager::getInstance()->runScene(GameManager::kOuterVillage);
}

void ReportsScene::onKeyReleased(engine::KeyCode key, engine::Event&) {
    if (key == engine::KeyCode::Back) engine::Director::instance().end();
}
