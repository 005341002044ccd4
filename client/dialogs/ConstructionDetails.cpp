/*
 * Supplies the figures and the layout for a construction. Costs and stock become amounts in the
 * same order, wood, stone, iron, crop, so that they can be compared entry by entry. Callers work
 * out amounts and seconds first and pass them to add, which only draws them.
 */
#include "dialogs/ConstructionDetails.h"

#include <cstdio>

#include "rules/Economy.h"
#include "rules/GameRules.h"
#include "store/BuildingModel.h"
#include "store/QueueModel.h"

using engine::Vec2;

ui::Amounts ConstructionDetails::costsOf(const Building& type) {
    return {type.wood, type.stone, type.iron, type.crop};
}

ui::Amounts ConstructionDetails::stockOf(const Village& village) {
    return {static_cast<int>(village.wood), static_cast<int>(village.stone), static_cast<int>(village.iron),
            static_cast<int>(village.crop)};
}

// Only the usual two workers count: the longer building list of the "plus"
// boost is the server's to apply.
bool ConstructionDetails::workersFree(int village, int type) {
    // Centre types queue on side 1, all others on side 0, so a job on one side never takes a
    // worker from the other. With two slots, one running job leaves a worker free and two leave
    // none.
    int side = rules::isCentreType(type) ? 1 : 0;
    return QueueModel::getQueueIn(village, side).size() < static_cast<size_t>(rules::workerSlots(false));
}

int ConstructionDetails::constructionSeconds(int village, int baseTime) {
    return rules::constructionTime(baseTime, BuildingModel::getBuilding(village, rules::kArmyOverview).level);
}

void ConstructionDetails::add(engine::Node& dialog, const Building& type, const ui::Amounts& costs,
                              const ui::Amounts& stock, int seconds) {
    ui::DialogFrame f = ui::DialogFrame::visible();
    ui::addText(dialog, type.name, {ui::kTitleFont, 30, ui::kDarkBrown}, Vec2(f.L + 20, f.T - 110));
    // Anchored by its lower left corner: the 180-point box reaches from T - 300 up to T - 120,
    // between the name and the cost row.
    ui::addText(dialog, type.description, {ui::kFigureFont, 22, ui::kDarkBrown}, Vec2(f.L + 20, f.T - 300),
                ui::kContentZ, Vec2(0, 0), engine::Size(320, 180));
    if (rules::isBuildingType(type.ident)) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "b%d@2x.png", type.ident);
        ui::addPicture(dialog, picture, Vec2(f.L + 330, f.T - 250), ui::kPictureZ);
    }
    ui::CostRow row;
    row.firstIcon = Vec2(f.L + 30, f.T - 302);
    ui::addCostRow(dialog, costs, stock, row);
    ui::addTimeRow(dialog, seconds, Vec2(f.centerX - 60, f.T - 342));
}
