#include "dialogs/ArmyChoice.h"

#include <cmath>

#include "app/GameManager.h"
#include "rules/WorldSpeed.h"
#include "store/MapModel.h"
#include "store/UnitModel.h"
#include "store/VillageModel.h"
#include "ui/DialogKit.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

using engine::Size;
using engine::Vec2;

namespace {

const Size kArmyRowSize(518, 94);
const Size kActionRowSize(518, 62);
const Vec2 kSliderAt(120, 25);
const Vec2 kButtonAt(430, 31);
const Vec2 kTravelTimeAt(120, 31);
constexpr float kTravelTimeSize = 26;
// The action button's menu lies just above the row's background.
constexpr int kButtonMenuZ = 1;

// The whole units a slider stands at; its value never leaves 0..count.
int wholeUnits(float value) { return static_cast<int>(std::floor(value)); }

}  // namespace

ArmyChoice::ArmyChoice(std::vector<Army> armies, int firstIndex, int from, int to)
    : armies_(std::move(armies)), firstIndex_(firstIndex), from_(squareOf(from)), to_(squareOf(to)) {
    // Walks the member, not the parameter, whose contents have already been moved away. The speed
    // is looked up once for each army and kept in its row.
    for (const Army& army : armies_)
        rows_.push_back(Row{UnitModel::Instance()->getUnitById(army.unit).speed});
}

std::optional<Vec2> ArmyChoice::squareOf(int village) {
    // The map is asked first. Only the player's own village has a second source, the village
    // store, for when the map has no entry for it; any other village missing from the map gives no
    // square and so no travel time.
    MapItem item = MapModel::getVillageById(village);
    if (item.ident != 0) return Vec2(static_cast<float>(item.x), static_cast<float>(item.y));
    // The test for 0 keeps an unset id from matching a player's village id that is itself still 0.
    if (village != 0 && village == GameManager::getInstance()->getVillageId()) {
        Village own = VillageModel::getVillage(village);
        if (own.ident != 0) return Vec2(static_cast<float>(own.posX), static_cast<float>(own.posY));
    }
    return std::nullopt;
}

std::vector<std::unique_ptr<engine::Node>> ArmyChoice::armyRows(const engine::Slider::Callback& onChange) {
    std::vector<std::unique_ptr<engine::Node>> made;
    for (size_t i = 0; i < armies_.size(); ++i) made.push_back(armyRow(i, onChange));
    return made;
}

std::unique_ptr<engine::Node> ArmyChoice::armyRow(size_t i, const engine::Slider::Callback& onChange) {
    const Army& army = armies_[i];
    const int index = firstIndex_ + static_cast<int>(i);
    auto cell = TableCell::create(kArmyRowSize, index);
    cell->setIcon(ui::unitIcon(army.unit));
    cell->setTitle(UnitModel::Instance()->getUnitById(army.unit).name + "   Level " + int2str(army.level) +
                   " (" + int2str(army.count) + ")");
    // The number starts at "0" to agree with the slider's starting value. Its tag lets the next
    // steps find the label, which can be searched for only once render has built the row.
    cell->setInfo("0", kChosenTagBase + index);
    std::unique_ptr<engine::Node> row = cell->render();
    rows_[i].number = dynamic_cast<engine::Label*>(getChildByTagRecursive(row.get(), kChosenTagBase + index));

    auto slider = engine::Slider::create("slider1.png", "slider2.png", "atck.png");
    slider->setAnchor(Vec2(0, 0));
    slider->setPosition(kSliderAt);
    slider->setMinimumValue(0);
    slider->setMaximumValue(static_cast<float>(army.count));
    slider->setValue(0);
    slider->setCallback(onChange);
    // The tag holds the list index, not the position in armies_; valueChanged has to undo both the
    // base and firstIndex_.
    row->addChild(std::move(slider), ui::kTextZ, kSliderTagBase + index);
    return row;
}

std::unique_ptr<engine::Node> ArmyChoice::actionRow(const std::string& caption,
                                                    engine::MenuItem::Callback action) {
    const int index = nextIndex();
    std::unique_ptr<engine::Node> row = TableCell::create(kActionRowSize, index)->render();
    auto menu = engine::Menu::create(GameUtilities::createButton(caption, std::move(action), kButtonAt));
    menu->setPosition(0, 0);
    row->addChild(std::move(menu), kButtonMenuZ);

    // Empty until units are chosen. Its anchor is the left middle, so the text grows to the right
    // as it gets longer.
    auto time = engine::Label::create("", ui::kFigureFont, kTravelTimeSize);
    time->setTextColor(TableCell::styleColor(index));
    time->setAnchor(Vec2(0, 0.5f));
    time->setPosition(kTravelTimeAt);
    travelTime_ = row->addChild(std::move(time), ui::kTextZ, kTravelTimeTag);
    return row;
}

void ArmyChoice::valueChanged(const engine::Slider& slider) {
    // With firstIndex_ 3, the third army has index 5 and its slider the tag kSliderTagBase + 5,
    // which comes back here as 2. Tags outside the armies are ignored.
    const int i = slider.tag() - kSliderTagBase - firstIndex_;
    if (i < 0 || i >= static_cast<int>(rows_.size())) return;
    Row& row = rows_[static_cast<size_t>(i)];
    row.chosen = wholeUnits(slider.value());
    if (row.number) row.number->setText(int2str(row.chosen));
    showTravelTime();
}

// The slowest unit type chosen sets the pace of the whole group; the time
// is the world's, as the server schedules the arrival.
void ArmyChoice::showTravelTime() {
    if (!travelTime_) return;
    int slowest = kNoSpeed;
    for (const Row& row : rows_) {
        if (row.chosen > 0 && row.speed > 0 && row.speed < slowest) slowest = row.speed;
    }
    if (slowest == kNoSpeed || !from_ || !to_) {
        travelTime_->setText("");
        return;
    }
    const int seconds = GameUtilities::timeBetweenVillagesWithSpeed(*from_, *to_, slowest);
    travelTime_->setText(GameUtilities::FormatTimeInterval(rules::worldSeconds(seconds, Session::worldSpeed())));
}

// Writes unit:count:level for each army with units chosen, joined by "-". Ten of unit 3 at level 2
// and two of unit 7 at level 4 give "3:10:2-7:2:4"; armies left at 0 are skipped, and with nothing
// chosen the text is empty.
std::string ArmyChoice::orderText() const {
    std::string text;
    for (size_t i = 0; i < armies_.size(); ++i) {
        const int chosen = rows_[i].chosen;
        if (chosen == 0) continue;
        if (!text.empty()) text += "-";
        text += int2str(armies_[i].unit) + ":" + int2str(chosen) + ":" + int2str(armies_[i].level);
    }
    return text;
}
