/*
 * Builds the shared screen for one unit type, running from the frame through the cost row and
 * duration to the name and fighting values. The costs come from the virtual calculateCost, so
 * `unit` and any subclass state it reads must be set before initWithTitle runs. Each figure goes
 * through showUniInfo, which also clears enoughResources when a cost is marked red, so that flag
 * is settled only once the cost row is drawn.
 */
#include "dialogs/UnitInfoDialog.h"

#include <cstdio>

#include "app/GameManager.h"
#include "rules/WorldSpeed.h"
#include "store/VillageModel.h"
#include "ui/DialogKit.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

using engine::Vec2;

namespace {

const ui::TextStyle kFigure{ui::kTitleFont, 26, ui::kDarkBrown};

}  // namespace

bool UnitInfoDialog::initWithTitle(const std::string& title) {
    if (!DialogLayer::initWithTitle(title)) return false;
    calculateCost(unit);
    Village village = VillageModel::getVillage(GameManager::getInstance()->getVillageId());
    // Must be set before the cost row: showUniInfo only ever lowers it, so one shortfall is
    // enough.
    enoughResources = true;
    const float L = frameLeft;
    const float T = frameTop;
    const float W = visibleSize.width;

    ui::addPicture(*this, ui::unitPicture(unit.ident), Vec2(L + 20, T - 70), ui::kTextZ, Vec2(0, 1));

    ui::addText(*this, "Cost", kFigure, Vec2(W / 2, T - 322), ui::kTextZ, Vec2(0.5f, 1));
    const struct {
        const char* icon;
        int64_t cost;
        float stock;
    } costs[] = {{"wood.png", costWood, village.wood},
                 {"stone.png", costStone, village.stone},
                 {"iron.png", costIron, village.iron},
                 {"crop.png", costCrop, village.crop}};
    // The order of `costs` fixes the tags: r = 0 gives 161 for wood, r = 3 gives 164 for crop,
    // just below kTimeTag.
    for (int r = 0; r < 4; ++r) {
        // Compared as doubles because a float cannot hold every whole number: a cost of 16777217
        // would round to 16777216 and pass as covered by that stock. A stock equal to the cost is
        // enough.
        showUniInfo(kWoodCostTag + r, costs[r].icon, costs[r].cost, Vec2(L + 30 + 120 * r, T - 358),
                    static_cast<double>(costs[r].stock) < static_cast<double>(costs[r].cost));
    }
    ui::addPicture(*this, "clock.png", Vec2(W / 2 - 60, T - 422), ui::kContentZ);
    ui::addText(*this, GameUtilities::FormatTimeInterval(costTime), {ui::kFigureFont, 22, ui::kDarkBrown},
                Vec2(W / 2 - 20, T - 420), ui::kContentZ)
        ->setTag(kTimeTag);

    ui::addText(*this, unit.name, kFigure, Vec2(L + 220, T - 70), ui::kTextZ, Vec2(0, 1));
    const struct {
        const char* icon;
        int value;
    } values[] = {{"atck.png", unit.attack},
                  {"defence.png", unit.daTroop},
                  {"def_cav.png", unit.daCavalry},
                  // Squares an hour of this world.
                  {"speed.png", rules::worldRate(unit.speed, Session::worldSpeed())},
                  {"booty.png", unit.booty}};
    // Tag 0 leaves these figures untagged, and passing false keeps them from touching
    // enoughResources.
    for (int v = 0; v < 5; ++v)
        showUniInfo(0, values[v].icon, values[v].value, Vec2(L + 220, T - 100 - 40 * v), false);
    return true;
}

void UnitInfoDialog::calculateCost(const Unit&) { costWood = costStone = costIron = costCrop = costTime = 0; }

void UnitInfoDialog::showUniInfo(int tag, const std::string& icon, int64_t value, Vec2 position, bool red) {
    ui::addPicture(*this, icon, position, ui::kTextZ, Vec2(0, 1));
    ui::TextStyle style = kFigure;
    if (red) {
        style.color = ui::kShortfallRed;
        enoughResources = false;
    }
    engine::Label* label = ui::addText(*this, std::to_string(value), style, Vec2(position.x + 40, position.y),
                                       ui::kTextZ, Vec2(0, 1));
    if (tag != 0) label->setTag(tag);
    fitFigure(*label);
}

// A figure is set smaller, never cut, to keep clear of the next icon of
// its row (the cost columns are 120 points apart, the figure 40 in).
void UnitInfoDialog::fitFigure(engine::Label& figure) { fitWidth(figure, kFigureRoom); }
