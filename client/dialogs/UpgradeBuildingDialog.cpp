#include "dialogs/UpgradeBuildingDialog.h"

#include <vector>

#include "dialogs/BuildingDialog.h"
#include "net/ServerSide.h"
#include "store/BuildingModel.h"
#include "store/QueueModel.h"
#include "store/VillageModel.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

std::unique_ptr<UpgradeBuildingDialog> UpgradeBuildingDialog::createDialog(Build build) {
    auto dialog = std::make_unique<UpgradeBuildingDialog>();
    dialog->build_ = build;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool UpgradeBuildingDialog::init() {
    if (!initWithTitle("Upgrade Building")) return false;
    Building type = BuildingModel::getBuilding(build_.building);
    BuildingDialog::Amounts costs = BuildingDialog::costsOf(type);
    for (int& cost : costs) cost = BuildingModel::priceInLevel(cost, build_.level);
    BuildingDialog::Amounts stock = BuildingDialog::stockOf(VillageModel::getVillage(build_.village));
    int seconds = BuildingDialog::constructionSeconds(build_.village,
                                                      BuildingModel::priceInLevel(type.time, build_.level));
    BuildingDialog::addDetails(*this, type, costs, stock, seconds);

    bool workers = BuildingDialog::workersFree(build_.village, build_.building);
    if (levelReached() >= kTopLevel) {
        BuildingDialog::addMessage(*this, "This building is fully upgraded.", ui::kTitleFont, ui::kDarkBrown);
    } else if (!BuildingDialog::affords(costs, stock) && workers) {
        BuildingDialog::addMessage(*this, "You do not have enough resources!", ui::kTitleFont,
                                   ui::kDarkBrown);
    } else if (workers) {
        std::vector<std::unique_ptr<engine::MenuItem>> buttons;
        buttons.push_back(GameUtilities::createButton(
            "Upgrade", [this](engine::Node* sender) { upgradeBuilding(sender); },
            BuildingDialog::actionPosition(true)));
        buttons.push_back(GameUtilities::createButton(
            "Sell", [this](engine::Node* sender) { sellBuilding(sender); },
            BuildingDialog::actionPosition(false)));
        BuildingDialog::addActions(*this, std::move(buttons));
    } else {
        BuildingDialog::addMessage(*this, "The workers are already at work", ui::kTitleFont, ui::kDarkBrown);
    }
    return true;
}

int UpgradeBuildingDialog::levelReached() const {
    if (build_.level != kTopLevel - 1) return build_.level;
    for (const Queue& job : QueueModel::getQueueIn(build_.village, build_.inner)) {
        if (job.type == build_.inner && job.position == build_.position) return kTopLevel;
    }
    return build_.level;
}

void UpgradeBuildingDialog::upgradeBuilding(engine::Node*) {
    startAction();
    ServerSide::getInstance()->upgradeBuilding(build_);
}

void UpgradeBuildingDialog::sellBuilding(engine::Node*) {
    startAction();
    ServerSide::getInstance()->sellBuilding(build_);
}
