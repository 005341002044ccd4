/*
 * Lets the player choose how many units of one type to train and sends the order. init first gets
 * the price of a single unit, derives the slider's upper end from it and the village's stock, and
 * then draws the count, the slider and either the Train button or a message. From then on the
 * count is the shared state: valueChangedCallback takes it from the slider, calculateCost prices
 * it and trainUnit sends it. The labels are found again by tag and rewritten in place.
 */
#include "dialogs/TrainUnitDialog.h"

#include <algorithm>
#include <climits>

#include "app/GameManager.h"
#include "engine/Label.h"
#include "net/ServerSide.h"
#include "rules/Military.h"
#include "rules/Notices.h"
#include "rules/Types.h"
#include "rules/WorldSpeed.h"
#include "store/ArmyModel.h"
#include "store/QueueModel.h"
#include "store/UnitModel.h"
#include "store/VillageModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

using engine::Vec2;

namespace {

// Settler counts are summed in 64 bits and narrowed here, so a total past INT_MAX becomes INT_MAX
// instead of wrapping to a negative number.
int clampedToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

std::unique_ptr<TrainUnitDialog> TrainUnitDialog::createDialog(int unitIdent) {
    auto dialog = std::make_unique<TrainUnitDialog>();
    dialog->unit = UnitModel::Instance()->getUnitById(unitIdent);
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool TrainUnitDialog::init() {
    // Read before the costs are first worked out, and kept: the figures
    // the slider shows later are those of the opening.
    boosted_ = GameUtilities::TimeIntervalSinceDate(GameManager::getInstance()->getTraining()) > 0;
    if (!initWithTitle("Training")) return false;
    const int village = GameManager::getInstance()->getVillageId();
    // This divides the stock by the price of one unit, so it must run before the slider can change
    // the count; later the costs are those of a whole batch.
    maxCount = affordableCount(village);
    // Settlers have a second limit besides the stock: with stock for 5 and room for 2, the slider
    // ends at 2.
    if (unit.ident == rules::kSettlerUnit)
        maxCount =
            std::min(maxCount, rules::settlerRoom(settlersInTraining(village), settlersStanding(village)));

    showCount();
    addSlider();
    if (enoughResources) {
        std::vector<std::unique_ptr<engine::MenuItem>> buttons;
        buttons.push_back(GameUtilities::createButton(
            "Train", [this](engine::Node* sender) { trainUnit(sender); },
            ui::actionPosition(ui::ActionSide::Right)));
        ui::addActions(*this, std::move(buttons));
    } else {
        ui::addMessage(*this, "You do not have enough resources!", ui::kFigureFont, ui::kDarkBrown);
    }
    return true;
}

// Prices the current count, so the count must be set before the call. The time is worked out for
// the whole batch, then boosted, then converted to the world's speed.
void TrainUnitDialog::calculateCost(const Unit& trained) {
    costWood = rules::trainingCost(trained.wood, count);
    costStone = rules::trainingCost(trained.stone, count);
    costIron = rules::trainingCost(trained.iron, count);
    costCrop = rules::trainingCost(trained.crop, count);
    costTime =
        rules::worldSeconds(rules::boostedTrainingTime(rules::trainingTime(trained.time, count), boosted_),
                            Session::worldSpeed());
}

int TrainUnitDialog::affordableCount(int village) const {
    const Village stock = VillageModel::getVillage(village);
    const struct {
        float stock;
        int64_t cost;
    } resources[] = {
        {stock.stone, costStone}, {stock.wood, costWood}, {stock.iron, costIron}, {stock.crop, costCrop}};
    // The costs are those of one unit here, as the count is still 1.
    // The server refuses larger batches, also of a unit that costs nothing.
    float most = rules::kMaxBatchSize;
    // The scarcest resource decides. With 500 wood at 120 a unit and 300 stone at 100, the
    // quotients are 4.17 and 3, so at most 3 units are paid for. A cost of 0 is skipped, as it
    // would divide by zero.
    for (const auto& resource : resources) {
        if (resource.cost <= 0) continue;
        most = std::min(most, resource.stock / static_cast<float>(resource.cost));
    }
    // The cast drops the fraction, so stock for 4.17 units gives 4; a negative stock gives 0,
    // which keeps the slider's range from running backwards.
    return most > 0 ? static_cast<int>(most) : 0;
}

int TrainUnitDialog::settlersInTraining(int village) {
    int64_t settlers = 0;
    for (const Queue& batch : QueueModel::getQueueIn(village, kTrainingQueue)) {
        if (batch.item == rules::kSettlerUnit) settlers += batch.count;
    }
    return clampedToInt(settlers);
}

int TrainUnitDialog::settlersStanding(int village) {
    int64_t settlers = 0;
    for (const Army& army : ArmyModel::getArmiesIn(village)) {
        if (army.unit == rules::kSettlerUnit) settlers += army.count;
    }
    return clampedToInt(settlers);
}

void TrainUnitDialog::showCount() {
    ui::addText(*this, int2str(count), {ui::kFigureFont, 30, ui::kDarkBrown},
                Vec2(visibleSize.width / 2, frameTop - 470), ui::kTextZ)
        ->setTag(kCountTag);
}

void TrainUnitDialog::addSlider() {
    auto control = engine::Slider::create("slider1.png", "slider2.png", "atck.png");
    control->setAnchor(Vec2(0.5f, 0.5f));
    control->setPosition(visibleSize.width / 2, frameTop - 480);
    control->setMinimumValue(0);
    control->setMaximumValue(static_cast<float>(maxCount));
    control->setValue(0);
    // Attached only after the range and the value are set, so that setting them cannot reach
    // valueChangedCallback and overwrite the starting count of 1.
    control->setCallback(
        [this](engine::Slider* sender, engine::SliderEvent kind) { valueChangedCallback(sender, kind); });
    slider = addChild(std::move(control), ui::kTextZ);
}

void TrainUnitDialog::valueChangedCallback(engine::Slider* sender, engine::SliderEvent kind) {
    if (!sender || kind != engine::SliderEvent::ValueChanged) return;
    if (sender->value() == static_cast<float>(count)) return;
    // A value between whole numbers is cut down: 3.7 gives 3, and 0.6 gives 0.
    count = static_cast<int>(sender->value());
    calculateCost(unit);
    // At 0 the figures of the last count stay, and Train sends nothing.
    if (count == 0) return;
    // The cost labels have consecutive tags in the order wood, stone, iron, crop; another order
    // here would show a cost under the wrong resource.
    const struct {
        int tag;
        std::string text;
    } figures[] = {{kCountTag, int2str(count)},
                   {kWoodCostTag, int2str(costWood)},
                   {kWoodCostTag + 1, int2str(costStone)},
                   {kWoodCostTag + 2, int2str(costIron)},
                   {kWoodCostTag + 3, int2str(costCrop)},
                   {kTimeTag, GameUtilities::FormatTimeInterval(costTime)}};
    for (const auto& figure : figures) {
        if (auto* label = dynamic_cast<engine::Label*>(findChildByTag(figure.tag))) {
            label->setText(figure.text);
            if (figure.tag >= kWoodCostTag && figure.tag <= kWoodCostTag + 3) fitFigure(*label);
        }
    }
}

// An order for no units is refused here, in the server's words.
void TrainUnitDialog::trainUnit(engine::Node*) {
    // Leaving before startAction keeps the dialog from turning busy over an order that is never
    // sent.
    if (count <= 0) {
        MiniDialogLayer::showNotice(rules::notices::kChooseCount);
        return;
    }
    ServerSide::getInstance()->trainUnit(GameManager::getInstance()->getVillageId(), unit.ident, count,
                                         startAction());
}
