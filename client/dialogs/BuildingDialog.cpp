#include "dialogs/BuildingDialog.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "net/ServerSide.h"
#include "rules/Economy.h"
#include "rules/GameRules.h"
#include "store/BuildingModel.h"
#include "store/QueueModel.h"
#include "store/VillageModel.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

const engine::Color kRed(200, 0, 0, 255);
const engine::Color kBlack(0, 0, 0, 255);

// The frame of a dialog: its centre, left edge and top edge.
struct Frame {
    float cx, cy, left, top;
};

Frame frame() {
    engine::Size size = engine::Director::instance().visibleSize();
    float cx = size.width / 2, cy = size.height / 2;
    return {cx, cy, cx - DialogLayer::kFrameWidth / 2, cy + DialogLayer::kFrameHeight / 2};
}

void addText(engine::Node& dialog, const std::string& text, const std::string& font, float size,
             engine::Color color, Vec2 position, int z, engine::Size box = {}) {
    auto label = engine::Label::create(text, font, size, box);
    label->setTextColor(color);
    label->setAnchor(Vec2(0, 0));
    label->setPosition(position);
    dialog.addChild(std::move(label), z);
}

void addFrame(engine::Node& dialog, const std::string& frameName, Vec2 position, int z) {
    auto sprite = engine::Sprite::createWithFrame(frameName);
    sprite->setAnchor(Vec2(0, 0));
    sprite->setPosition(position);
    dialog.addChild(std::move(sprite), z);
}

}  // namespace

std::unique_ptr<BuildingDialog> BuildingDialog::createDialog(Build build) {
    auto dialog = std::make_unique<BuildingDialog>();
    dialog->build_ = build;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool BuildingDialog::init() {
    if (!initWithTitle("Building")) return false;
    Building type = BuildingModel::getBuilding(build_.building);
    Amounts costs = costsOf(type);
    Amounts stock = stockOf(VillageModel::getVillage(build_.village));
    addDetails(*this, type, costs, stock, constructionSeconds(build_.village, type.time));
    if (type.req_id != 0) addRequirement(type);

    bool affordable = affords(costs, stock);
    if (!workersFree(build_.village, build_.building)) {
        addMessage(*this, "The workers are already at work", ui::kTitleFont, ui::kDarkBrown);
    } else if (affordable && BuildingModel::checkRequredBuilding(type, build_.village)) {
        std::vector<std::unique_ptr<engine::MenuItem>> buttons;
        buttons.push_back(GameUtilities::createButton(
            "Build", [this](engine::Node* sender) { startBuilding(sender); }, actionPosition(true)));
        addActions(*this, std::move(buttons));
    } else if (!affordable) {
        addMessage(*this, "You do not have enough resources!", ui::kFigureFont, kBlack);
    }
    return true;
}

void BuildingDialog::addRequirement(const Building& type) {
    Frame f = frame();
    addText(*this, "Required", ui::kFigureFont, 26, ui::kDarkBrown, Vec2(f.left + 25, f.top - 400),
            ui::kTextZ);
    bool met = BuildingModel::checkRequredBuilding(type, build_.village);
    addText(*this, levelText(BuildingModel::getBuilding(type.req_id).name, type.req_level), ui::kFigureFont,
            22, met ? ui::kDarkBrown : kRed, Vec2(f.left + 25, f.top - 440), ui::kTextZ);
}

void BuildingDialog::startBuilding(engine::Node*) {
    startAction();
    ServerSide::getInstance()->newBuilding(build_);
}

BuildingDialog::Amounts BuildingDialog::costsOf(const Building& type) {
    return {type.wood, type.stone, type.iron, type.crop};
}

BuildingDialog::Amounts BuildingDialog::stockOf(const Village& village) {
    return {static_cast<int>(village.wood), static_cast<int>(village.stone), static_cast<int>(village.iron),
            static_cast<int>(village.crop)};
}

bool BuildingDialog::affords(const Amounts& costs, const Amounts& stock) {
    for (size_t i = 0; i < costs.size(); ++i) {
        if (costs[i] > stock[i]) return false;
    }
    return true;
}

// Only the usual two workers count: the longer building list of the "plus"
// boost is the server's to apply.
bool BuildingDialog::workersFree(int village, int type) {
    int side = rules::isCentreType(type) ? 1 : 0;
    return QueueModel::getQueueIn(village, side).size() < static_cast<size_t>(rules::workerSlots(false));
}

int BuildingDialog::constructionSeconds(int village, int baseTime) {
    return rules::constructionTime(baseTime, BuildingModel::getBuilding(village, rules::kArmyOverview).level);
}

std::string BuildingDialog::levelText(const std::string& name, int level) {
    std::string number = int2str(level);
    if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
    return name + " level " + number;
}

void BuildingDialog::addDetails(engine::Node& dialog, const Building& type, const Amounts& costs,
                                const Amounts& stock, int seconds) {
    Frame f = frame();
    addText(dialog, type.name, ui::kTitleFont, 30, ui::kDarkBrown, Vec2(f.left + 20, f.top - 110),
            ui::kContentZ);
    addText(dialog, type.description, ui::kFigureFont, 22, ui::kDarkBrown, Vec2(f.left + 20, f.top - 300),
            ui::kContentZ, engine::Size(320, 180));
    if (type.ident >= 101 && type.ident <= 299) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "b%d@2x.png", type.ident);
        addFrame(dialog, picture, Vec2(f.left + 330, f.top - 250), ui::kPictureZ);
    }

    const char* icons[] = {"wood.png", "stone.png", "iron.png", "crop.png"};
    for (size_t i = 0; i < costs.size(); ++i) {
        float x = f.left + 30 + 120 * static_cast<float>(i);
        addFrame(dialog, icons[i], Vec2(x, f.top - 302), ui::kContentZ);
        addText(dialog, int2str(costs[i]), ui::kFigureFont, 22, costs[i] <= stock[i] ? ui::kDarkBrown : kRed,
                Vec2(x + 40, f.top - 300), ui::kContentZ);
    }
    addFrame(dialog, "clock.png", Vec2(f.cx - 60, f.top - 342), ui::kContentZ);
    addText(dialog, GameUtilities::FormatTimeInterval(seconds), ui::kFigureFont, 22, ui::kDarkBrown,
            Vec2(f.cx - 20, f.top - 340), ui::kContentZ);
}

void BuildingDialog::addMessage(engine::Node& dialog, const std::string& text, const std::string& font,
                                engine::Color color) {
    engine::Size size = engine::Director::instance().visibleSize();
    auto label = engine::Label::create(text, font, 26);
    label->setTextColor(color);
    label->setPosition(size.width / 2, size.height / 2 - 220);
    dialog.addChild(std::move(label), ui::kTextZ);
}

void BuildingDialog::addActions(engine::Node& dialog,
                                std::vector<std::unique_ptr<engine::MenuItem>> buttons) {
    auto menu = engine::Menu::create();
    for (auto& button : buttons) menu->addItem(std::move(button));
    menu->setPosition(0, 0);
    dialog.addChild(std::move(menu), ui::kTextZ, ui::kActionTag);
}

Vec2 BuildingDialog::actionPosition(bool right) {
    Frame f = frame();
    return Vec2(f.cx + (right ? 160.0f : -160.0f), f.cy - 252);
}
