#include "dialogs/BuildingDialog.h"

#include <vector>

#include "dialogs/ConstructionDetails.h"
#include "net/ServerSide.h"
#include "store/BuildingModel.h"
#include "store/VillageModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

std::unique_ptr<BuildingDialog> BuildingDialog::createDialog(Build build) {
    auto dialog = std::make_unique<BuildingDialog>();
    // Must be set before init, which reads the building type and the village from it.
    dialog->build_ = build;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool BuildingDialog::init() {
    if (!initWithTitle("Building")) return false;
    Building type = BuildingModel::getBuilding(build_.building);
    ui::Amounts costs = ConstructionDetails::costsOf(type);
    ui::Amounts stock = ConstructionDetails::stockOf(VillageModel::getVillage(build_.village));
    ConstructionDetails::add(*this, type, costs, stock,
                             ConstructionDetails::constructionSeconds(build_.village, type.time));
    if (type.req_id != 0) addRequirement(type);

    bool affordable = ui::affords(costs, stock);
    // A busy side hides the other outcomes. With a worker free but only the prerequisite missing,
    // neither button nor message appears; the red requirement line is the explanation. When
    // resources are short too, the resource message shows.
    if (!ConstructionDetails::workersFree(build_.village, build_.building)) {
        ui::addMessage(*this, "The workers are already at work", ui::kTitleFont, ui::kDarkBrown);
    } else if (affordable && BuildingModel::checkRequredBuilding(type, build_.village)) {
        std::vector<std::unique_ptr<engine::MenuItem>> buttons;
        buttons.push_back(GameUtilities::createButton(
            "Build", [this](engine::Node* sender) { startBuilding(sender); },
            ui::actionPosition(ui::ActionSide::Right)));
        ui::addActions(*this, std::move(buttons));
    } else if (!affordable) {
        ui::addMessage(*this, "You do not have enough resources!", ui::kFigureFont, ui::kBlack);
    }
    return true;
}

void BuildingDialog::addRequirement(const Building& type) {
    ui::addText(*this, "Required", {ui::kFigureFont, 26, ui::kDarkBrown},
                Vec2(frameLeft + 25, frameTop - 400), ui::kTextZ);
    // The same check that gates the button picks the colour, so a red line and a "Build" button
    // can't appear together.
    bool met = BuildingModel::checkRequredBuilding(type, build_.village);
    ui::addText(*this, ui::levelText(BuildingModel::getBuilding(type.req_id).name, type.req_level),
                {ui::kFigureFont, 22, met ? ui::kDarkBrown : ui::kShortfallRed},
                Vec2(frameLeft + 25, frameTop - 440), ui::kTextZ);
}

void BuildingDialog::startBuilding(engine::Node*) {
    ServerSide::getInstance()->newBuilding(build_, startAction());
}
