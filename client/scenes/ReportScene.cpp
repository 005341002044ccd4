#include "scenes/ReportScene.h"

#include <rapidjson/document.h>

#include <string>

#include "app/GameManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/WebView.h"
#include "net/GameEvents.h"
#include "net/ServerSide.h"
#include "store/MapModel.h"
#include "store/PlayerModel.h"
#include "store/ReportModel.h"
#include "ui/Look.h"
#include "ui/ScreenFrame.h"
#include "ui/Sound.h"
#include "util/GameUtilities.h"
#include "util/Json.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kContentZ = 2;

// The buttons on the title's line: back at the left, delete at the right
// and reply beside it.
constexpr float kButtonInset = 48;
constexpr float kReplyInset = 96;
// A long title is shrunk, then cut, to keep clear of the buttons: this
// much of the width stays free on either side.
constexpr float kTitleMargin = 126;
constexpr float kPageHeight = 958;

// The pieces of the page. Names stand between backquotes in the headers,
// dark on their light band; the figures are cream on the leather, each row
// named in a column of its own before the ten units.
constexpr const char* kAttackerHead =
    "<tr><td colspan=\"11\" style=\"text-align: center; background-color: #ccc; color: #2e1507\">Attacker `";
constexpr const char* kDefenderHead =
    "<tr><td colspan=\"11\" style=\"text-align: center; background-color: #ccc; color: #2e1507\">Defender `";
constexpr const char* kPicturesLabel = "<td></td>";
constexpr const char* kCountsLabel = "<td>Troops</td>";
constexpr const char* kDeadLabel = "<td>Lost</td>";
constexpr const char* kFrom = "` from `";
constexpr const char* kHeadEnd = "`</td></tr>";
constexpr const char* kPictureOpen = "<td align=\"center\"><img src=\"u";
constexpr const char* kPictureClose = ".png\" alt=\"\" width=\"16\" height=\"16\" /></td>";
constexpr const char* kCountOpen = "<td align=\"center\">";
constexpr const char* kCountClose = "</td>";
constexpr const char* kDeadOpen = "<td align=\"center\"><strike>";
constexpr const char* kDeadClose = "</strike></td>";
constexpr const char* kRowOpen = "<tr>";
constexpr const char* kRowBreak = "</tr><tr>";
constexpr const char* kRowClose = "</tr>";
constexpr const char* kBootyOpen = "<tr><td colspan=\"11\"><table width=\"100%\"><tr>";
constexpr const char* kBootyCell = "<td width=\"25%\" align=\"center\">";
// The booty's four resources in body order, each closing its cell with its
// picture; the last one closes the nested table too.
constexpr const char* kBootyResources[4] = {"wood", "stone", "iron", "crop"};
constexpr const char* kBootyPictures[4] = {
    "<img src=\"wood.png\" alt=\"\" width=\"16\" height=\"16\" /></td>",
    "<img src=\"stone.png\" alt=\"\" width=\"16\" height=\"16\" /></td>",
    "<img src=\"iron.png\" alt=\"\" width=\"16\" height=\"16\" /></td>",
    "<img src=\"crop.png\" alt=\"\" width=\"16\" height=\"16\" /></td></tr></table></td></tr>",
};
constexpr const char* kTableOpen =
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" border=\"1\" bordercolor=\"#666\" "
    "style=\"color: #fef1c5\">";
constexpr const char* kTableClose = "</table>";
constexpr const char* kPageOpen =
    "<html><head><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"></head>"
    "<body style=\"background-image: url(leather.png); background-repeat: no-repeat; background-size: "
    "cover;\">";
constexpr const char* kPageClose = "</body></html>";

void appendHeader(std::string& page, const char* head, const std::string& player,
                  const std::string& village) {
    page += head;
    page += ui::escapedHtml(player);
    page += kFrom;
    page += ui::escapedHtml(village);
    page += kHeadEnd;
}

// The three rows of one side: pictures, counts, losses. A unit the army
// does not name (or names with something other than an object) counts as
// none of it; so does every unit of a missing army.
void appendUnitRows(std::string& page, const rapidjson::Value* army) {
    std::string pictures = kPicturesLabel, counts = kCountsLabel, dead = kDeadLabel;
    for (int unit = ReportScene::kFirstUnit; unit <= ReportScene::kLastUnit; ++unit) {
        std::string id = std::to_string(unit);
        const rapidjson::Value* numbers = army ? json::object(*army, id.c_str()) : nullptr;
        pictures += kPictureOpen + id + kPictureClose;
        counts += kCountOpen + int2str(numbers ? json::getInt(*numbers, "count") : 0) + kCountClose;
        dead += kDeadOpen + int2str(numbers ? json::getInt(*numbers, "dead") : 0) + kDeadClose;
    }
    page += kRowOpen + pictures + kRowBreak + counts + kRowBreak + dead + kRowClose;
}

// Booty amounts may be large: the server writes them as 64-bit numbers.
void appendBooty(std::string& page, const rapidjson::Value& booty) {
    page += kBootyOpen;
    for (int resource = 0; resource < 4; ++resource) {
        page += kBootyCell;
        page += int2str(json::getInt64(booty, kBootyResources[resource]));
        page += kBootyPictures[resource];
    }
}

// A defending village's names come from the store; a village the map does
// not hold (or a key that is no village id) leaves both empty.
void appendDefender(std::string& page, const std::string& key, const rapidjson::Value& defender) {
    int village = str2int(key);
    MapItem item = village != 0 ? MapModel::getVillageById(village) : MapItem{};
    std::string player = item.ident != 0 && item.player != 0 ? PlayerModel::getPlayer(item.player).name : "";
    appendHeader(page, kDefenderHead, player, item.ident != 0 ? item.name : "");
    appendUnitRows(page, json::object(defender, "army"));
}

}  // namespace

std::unique_ptr<engine::Scene> ReportScene::createScene() {
    GameManager::getInstance()->setCurrentScene(GameManager::kReport);
    auto layer = std::make_unique<ReportScene>();
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

// A report that is not in the store shows as an empty page; nothing is
// marked read for it.
bool ReportScene::init() {
    reportId_ = GameManager::getInstance()->getItemId();
    Report report = ReportModel::getReport(reportId_);
    setup(report);
    showPage(report);
    if (report.ident != 0 && !report.viewed) ServerSide::getInstance()->setReportRead(reportId_);
    // Owned by the layer, so that the key ends with the screen.
    auto keys = engine::KeyboardListener::create();
    keys->onReleased = [this](engine::KeyEvent& event) { onKeyReleased(event.key, event); };
    engine::Director::instance().eventDispatcher().addListener(keys, 1, this);
    return true;
}

void ReportScene::setup(const Report& report) {
    engine::Size size = engine::Director::instance().visibleSize();
    float y0 = static_cast<float>(static_cast<int>(size.height - 32));

    ui::addScreenBackdrop(*this);
    engine::Label* title = ui::addScreenTitle(*this, report.title);
    ui::fitScreenTitle(*title, size.width - 2 * kTitleMargin);

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    auto back = [this](Node* sender) { backToReports(sender); };
    auto item = [&](const char* frame, float x, engine::MenuItem::Callback callback) {
        auto button = engine::MenuItem::create(frame, "", "", std::move(callback));
        button->setPosition(x, y0);
        menu->addItem(std::move(button));
    };
    item("btn_back.png", kButtonInset, back);
    item("btn_delete.png", size.width - kButtonInset, [this](Node* sender) { deleteReport(sender); });
    // There is nobody to answer a report: the reply button leads back too.
    item("reply_btn.png", size.width - kReplyInset, back);
    addChild(std::move(menu), kContentZ);
}

// The page's pictures are asset files (or atlas frames) found by their
// bare names, so it needs no base URL.
void ReportScene::showPage(const Report& report) {
    engine::Size size = engine::Director::instance().visibleSize();
    auto view = engine::WebView::create();
    view->setPosition(size.width / 2, size.height / 2 - 32);
    view->setContentSize(engine::Size(size.width - 2, kPageHeight));
    view->loadHTMLString(pageFor(report), "");
    view->setScalesPageToFit(true);
    addChild(std::move(view), kContentZ);
}

std::string ReportScene::pageFor(const Report& report) {
    return kPageOpen + prepareReportText(report) + kPageClose;
}

// The body is read as far as it goes: a body that does not parse, or is no
// object, reads like an empty object.
std::string ReportScene::prepareReportText(const Report& report) {
    rapidjson::Document body;
    if (!json::parse(report.body, body) || !body.IsObject()) body.SetObject();

    std::string page;
    const rapidjson::Value* attacker = json::object(body, "attacker");
    appendHeader(page, kAttackerHead, attacker ? json::getString(*attacker, "player") : "",
                 attacker ? json::getString(*attacker, "village") : "");
    appendUnitRows(page, attacker ? json::object(*attacker, "army") : nullptr);

    if (const rapidjson::Value* booty = json::object(body, "booty")) appendBooty(page, *booty);

    if (const rapidjson::Value* defenders = json::object(body, "defender")) {
        for (auto member = defenders->MemberBegin(); member != defenders->MemberEnd(); ++member) {
            std::string key(member->name.GetString(), member->name.GetStringLength());
            appendDefender(page, key, member->value);
        }
    }
    return kTableOpen + page + kTableClose;
}

void ReportScene::backToReports(Node*) {
    playEffect("click.mp3");
    returnToList();
}

void ReportScene::returnToList() { GameManager::getInstance()->runScene(GameManager::kReportList); }

// The screen waits for the answer to its own deletion, not for any answer
// (the mark-read one may well come later): once the deletion is in, it goes
// back to the list, if this report is still what the player is looking at.
// The handler keeps nothing of the screen, which may be gone by then; a
// deletion refused or failed lets the player try again.
void ReportScene::deleteReport(Node*) {
    if (deleting_) return;
    deleting_ = true;
    playEffect("click.mp3");
    int report = reportId_;
    std::weak_ptr<int> alive = lifetime_.watch();
    ServerSide::getInstance()->removeReport(report, [this, alive, report](const RequestOutcome& outcome) {
        if (!alive.expired()) deleting_ = false;
        if (!outcome.done()) return;
        GameManager* game = GameManager::getInstance();
        if (game->getCurrentScene() == GameManager::kReport && game->getItemId() == report) returnToList();
    });
}

void ReportScene::onKeyReleased(engine::KeyCode key, engine::Event&) {
    if (key == engine::KeyCode::Back) engine::Director::instance().end();
}
