/*
 * Shows what the next level of a standing building costs and offers either the orders or one
 * message saying why there are none. init works out the costs, stock and duration from the stored
 * building, then picks a single outcome from the level, the stock and the free workers. The two
 * button callbacks send the same `build_` to the server.
 */
#include "dialogs/UpgradeBuildingDialog.h"

#include <vector>

#include "dialogs/ConstructionDetails.h"
#include "net/ServerSide.h"
#include "store/BuildingModel.h"
#include "store/QueueModel.h"
#include "store/VillageModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

std::unique_ptr<UpgradeBuildingDialog> UpgradeBuildingDialog::createDialog(Build build) {
    auto dialog = std::make_unique<UpgradeBuildingDialog>();
    // init reads the village, type and level from `build_`, so it has to be filled first.
    dialog->build_ = build;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool UpgradeBuildingDialog::init() {
    if (!initWithTitle("Upgrade Building")) return false;
    Building type = BuildingModel::getBuilding(build_.building);
    ui::Amounts costs = ConstructionDetails::costsOf(type);
    // The reference writes the price for the current level back into `costs`, so the figures shown
    // and the affords check below use the same amounts.
    for (int& cost : costs) cost = BuildingModel::priceInLevel(cost, build_.level);
    ui::Amounts stock = ConstructionDetails::stockOf(VillageModel::getVillage(build_.village));
    int64_t seconds = ConstructionDetails::constructionSeconds(
        build_.village, BuildingModel::priceInLevel(type.time, build_.level));
    ConstructionDetails::add(*this, type, costs, stock, seconds);

    bool workers = ConstructionDetails::workersFree(build_.village, build_.building);
    // The order of the cases decides the message: a finished building says so even when workers
    // are busy, and missing resources are named only while workers are free. With both short stock
    // and busy workers, the workers are reported.
    if (levelReached() >= kTopLevel) {
        ui::addMessage(*this, "This building is fully upgraded.", ui::kTitleFont, ui::kDarkBrown);
    } else if (!ui::affords(costs, stock) && workers) {
        ui::addMessage(*this, "You do not have enough resources!", ui::kTitleFont, ui::kDarkBrown);
    } else if (workers) {
        std::vector<std::unique_ptr<engine::MenuItem>> buttons;
        buttons.push_back(GameUtilities::createButton(
            "Upgrade", [this](engine::Node* sender) { upgradeBuilding(sender); },
            ui::actionPosition(ui::ActionSide::Right)));
        buttons.push_back(GameUtilities::createButton(
            "Sell", [this](engine::Node* sender) { sellBuilding(sender); },
            ui::actionPosition(ui::ActionSide::Left)));
        ui::addActions(*this, std::move(buttons));
    } else {
        ui::addMessage(*this, "The workers are already at work", ui::kTitleFont, ui::kDarkBrown);
    }
    return true;
}

int UpgradeBuildingDialog::levelReached() const {
    // Only one level below the top can a running job complete the building, so other levels skip
    // the queue. With a top of 20, level 18 stays 18 even with a job under way.
    if (build_.level != kTopLevel - 1) return build_.level;
    for (const Queue& job : QueueModel::getQueueIn(build_.village, build_.inner)) {
        if (job.type == build_.inner && job.position == build_.position) return kTopLevel;
    }
    return build_.level;
}

void UpgradeBuildingDialog::upgradeBuilding(engine::Node*) {
    // startAction is an argument, so it has run before the order itself begins.
    ServerSide::getInstance()->upgradeBuilding(build_, startAction());
}

void UpgradeBuildingDialog::sellBuilding(engine::Node*) {
    ServerSide::getInstance()->sellBuilding(build_, startAction());
}
