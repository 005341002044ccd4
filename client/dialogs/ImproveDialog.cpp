#include "dialogs/ImproveDialog.h"

#include <vector>

#include "app/GameManager.h"
#include "net/ServerSide.h"
#include "rules/GameRules.h"
#include "rules/WorldSpeed.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

std::unique_ptr<ImproveDialog> ImproveDialog::createDialog(int unitIdent) {
    auto dialog = std::make_unique<ImproveDialog>();
    dialog->unit = UnitModel::Instance()->getUnitById(unitIdent);
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ImproveDialog::init() {
    if (!initWithTitle("Improve Unit")) return false;
    if (!enoughResources) {
        // Being short of resources is no failure: returning false here would make createDialog
        // give back null, and the player would see no dialog.
        ui::addMessage(*this, "You do not have enough resources!", ui::kTitleFont, ui::kDarkBrown);
        return true;
    }
    std::vector<std::unique_ptr<engine::MenuItem>> buttons;
    buttons.push_back(GameUtilities::createButton(
        "Improve", [this](engine::Node* sender) { improveUnit(sender); },
        ui::actionPosition(ui::ActionSide::Right)));
    ui::addActions(*this, std::move(buttons));
    return true;
}

void ImproveDialog::calculateCost(const Unit& of) {
    int level = ResearchModel::getResearchFor(of.ident, GameManager::getInstance()->getVillageId()).level;
    costWood = rules::improvementCost(level, of.wood);
    costStone = rules::improvementCost(level, of.stone);
    costIron = rules::improvementCost(level, of.iron);
    costCrop = rules::improvementCost(level, of.crop);
    costTime = rules::worldSeconds(rules::improvementTime(level, of.time), Session::worldSpeed());
}

void ImproveDialog::improveUnit(engine::Node*) {
    ServerSide::getInstance()->improveUnit(GameManager::getInstance()->getVillageId(), unit.ident,
                                           startAction());
}
