/*
 * Shows what researching one unit type costs and requires, and sends the research order.
 * createDialog() stores the unit, init() adds the requirement line and then either a shortage
 * message, the button or neither, and calculateCost() fills the inherited cost fields. Costs are
 * for display here: the order carries only the village and the unit's id.
 */
#include "dialogs/ResearchDialog.h"

#include <vector>

#include "app/GameManager.h"
#include "net/ServerSide.h"
#include "rules/GameRules.h"
#include "rules/WorldSpeed.h"
#include "store/BuildingModel.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

using engine::Vec2;

std::unique_ptr<ResearchDialog> ResearchDialog::createDialog(int unitIdent) {
    auto dialog = std::make_unique<ResearchDialog>();
    // The unit has to be in place before init(), which reads its requirement from it.
    dialog->unit = UnitModel::Instance()->getUnitById(unitIdent);
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ResearchDialog::init() {
    if (!initWithTitle("Research Unit")) return false;
    bool met = ResearchModel::checkRequredBuilding(unit, GameManager::getInstance()->getVillageId());

    // A requiredBuilding of 0 means no building is named, so the line is left out; `met` still
    // decides about the button below.
    if (unit.requiredBuilding != 0) {
        ui::addText(*this, "Requires", {ui::kFigureFont, 26, ui::kDarkBrown},
                    Vec2(frameLeft + 25, frameTop - 450), ui::kTextZ);
        std::string required = BuildingModel::getBuilding(unit.requiredBuilding).name;
        // unit.level is the level asked of the building, not a level of the unit.
        ui::addText(*this, ui::levelText(required, unit.level),
                    {ui::kFigureFont, 22, met ? ui::kDarkBrown : ui::kShortfallRed},
                    Vec2(frameLeft + 25, frameTop - 490), ui::kTextZ);
    }

    // Shortage is tested first, so it hides the button even when the building requirement is met.
    if (!enoughResources) {
        ui::addMessage(*this, "You do not have enough resources!", ui::kFigureFont, ui::kBlack);
    } else if (met) {
        std::vector<std::unique_ptr<engine::MenuItem>> buttons;
        buttons.push_back(GameUtilities::createButton(
            "Research", [this](engine::Node* sender) { researchUnit(sender); },
            Vec2(centerX + 168, centerY - 262)));
        ui::addActions(*this, std::move(buttons));
    }
    return true;
}

void ResearchDialog::calculateCost(const Unit& of) {
    costWood = rules::researchCost(of.ident, of.wood);
    costStone = rules::researchCost(of.ident, of.stone);
    costIron = rules::researchCost(of.ident, of.iron);
    costCrop = rules::researchCost(of.ident, of.crop);
    // Only the time is adjusted to the world's speed; the four resource costs are the same on
    // every world.
    costTime = rules::worldSeconds(rules::researchTime(of.ident, of.time), Session::worldSpeed());
}

void ResearchDialog::researchUnit(engine::Node*) {
    // The village is read at the tap, not kept from init().
    ServerSide::getInstance()->researchUnit(GameManager::getInstance()->getVillageId(), unit.ident,
                                            startAction());
}
