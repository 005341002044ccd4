#include "dialogs/ConstructionDetails.h"

#include <cstdio>

#include "rules/Economy.h"
#include "rules/GameRules.h"
#include "rules/Saturate.h"
#include "rules/WorldSpeed.h"
#include "store/BuildingModel.h"
#include "store/QueueModel.h"
#include "util/Session.h"

using engine::Vec2;

ui::Amounts ConstructionDetails::costsOf(const Building& type) {
    return {type.wood, type.stone, type.iron, type.crop};
}

// A stock beyond the int range counts as its end: a plain cast made 10^15
// of wood a debt that no price was covered by.
ui::Amounts ConstructionDetails::stockOf(const Village& village) {
    auto whole = [](float stock) { return rules::saturate(static_cast<double>(stock)); };
    return {whole(village.wood), whole(village.stone), whole(village.iron), whole(village.crop)};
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

int64_t ConstructionDetails::constructionSeconds(int village, int baseTime) {
    const int level = BuildingModel::getBuilding(village, rules::kArmyOverview).level;
    return rules::worldSeconds(rules::constructionTime(baseTime, level), Session::worldSpeed());
}

void ConstructionDetails::add(engine::Node& dialog, const Building& type, const ui::Amounts& costs,
                              const ui::Amounts& stock, int64_t seconds) {
    ui::DialogFrame f = ui::DialogFrame::visible();
    ui::addText(dialog, type.name, {ui::kTitleFont, 30, ui::kDarkBrown}, Vec2(f.L + 20, f.T - 110));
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
