#include "dialogs/ArmyDialog.h"

#include <algorithm>

#include "app/GameManager.h"
#include "dialogs/ArmyChoice.h"
#include "dialogs/ArmyDetailsDialog.h"
#include "engine/Label.h"
#include "net/ServerSide.h"
#include "store/ArmyModel.h"
#include "store/MapModel.h"
#include "store/MovementModel.h"
#include "store/PlayerModel.h"
#include "store/UnitModel.h"
#include "ui/DialogKit.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Size;

namespace {

const Size kHeaderSize(518, 30);
const Size kRowSize(518, 94);
constexpr int kHeaderIndex = 1;

// The icon of a movement by its type; "" for a type shown without one.
struct MovementIcon {
    int type;
    const char* icon;
};
// Troops coming to the village: help and returning troops alike carry the
// incoming shield.
constexpr MovementIcon kComingIcons[] = {
    {troops::kReinforcement, "m_defendme_b.png"},
    {troops::kRaid, "m_atckylw_b.png"},
    {troops::kAttack, "m_atckred_b.png"},
    {troops::kReturning, "m_defendme_b.png"},
};
constexpr MovementIcon kGoingIcons[] = {
    {troops::kReinforcement, "m_defend_b.png"},
    {troops::kRaid, "m_atckylw_b.png"},
    {troops::kAttack, "m_atckred_b.png"},
};
template <size_t N>
std::string iconFor(const MovementIcon (&icons)[N], int type) {
    for (const MovementIcon& entry : icons) {
        if (entry.type == type) return entry.icon;
    }
    return "";
}

std::string countdownText(int64_t end) {
    return GameUtilities::FormatTimeInterval(GameUtilities::TimeIntervalSinceDate(end));
}

std::string villageName(int village) { return MapModel::getVillageById(village).name; }

std::string playerName(int player) { return PlayerModel::getPlayer(player).name; }

// Troops standing in `village` that are not the player's own at home say
// where they come from: another player's by his name, the player's own
// from another village by its name (which also stands in for an owner the
// store cannot name). The village's own troops at home say nothing.
std::string comesFrom(const Army& army, int village, int player) {
    const bool foreign = army.player != player;
    if (!foreign && army.a_from == village) return "";
    if (foreign) {
        std::string owner = playerName(army.player);
        if (!owner.empty()) return owner;
    }
    return villageName(army.a_from);
}

}  // namespace

std::unique_ptr<ArmyDialog> ArmyDialog::createDialog() {
    auto dialog = std::make_unique<ArmyDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ArmyDialog::init() {
    if (!initWithTitle("Army")) return false;
    village_ = GameManager::getInstance()->getVillageId();
    commingTroops();
    goingTroops();
    troopsInVillage();
    helpingTroops();
    outsideTroops();

    // The rows were made from the top down; the table stacks its first row
    // lowest.
    std::reverse(cells.begin(), cells.end());
    table = addChild(
        GameUtilities::createTable(std::move(cells), Size(520, 539), engine::Vec2(frameLeft, frameTop - 595)),
        ui::kTextZ);
    cells.clear();
    scheduleUpdate();
    return true;
}

void ArmyDialog::addHeader(const std::string& text) {
    auto header = TableCell::create(kHeaderSize, kHeaderIndex);
    header->setContent(text);
    cells.push_back(header->render());
}

void ArmyDialog::addMovement(const Movement& movement, const std::string& icon, int index, int64_t tagOffset,
                             std::vector<Countdown>& into) {
    const int other = movement.target == village_ ? movement.m_from : movement.target;
    // Tags are ints; the sum is made in 64 bits and wraps like any tag would.
    const int tag = static_cast<int>(movement.end + tagOffset);
    auto cell = TableCell::create(kRowSize, index);
    cell->setIcon(icon);
    cell->setTitle(villageName(other));
    cell->setInfo(countdownText(movement.end), tag);
    cells.push_back(cell->render());
    into.push_back(Countdown{movement, cells.back().get(), tag});
}

void ArmyDialog::commingTroops() {
    std::vector<Movement> movements = MovementModel::getCommingMovements(village_);
    if (movements.empty()) return;
    addHeader("Comming Troops");
    int index = 0;
    for (const Movement& movement : movements)
        addMovement(movement, iconFor(kComingIcons, movement.type), index++, kComingTagOffset, coming);
}

// Troops of the village going home from elsewhere are not its own
// movement to watch; they show when they come in.
void ArmyDialog::goingTroops() {
    int index = 0;
    for (const Movement& movement : MovementModel::getGoingMovements(village_)) {
        if (movement.type == troops::kReturning) continue;
        if (index == 0) addHeader("Travelling Troops");
        addMovement(movement, iconFor(kGoingIcons, movement.type), index++, kGoingTagOffset, going);
    }
}

void ArmyDialog::troopsInVillage() {
    addHeader("Troops in Village");
    std::vector<Army> armies = ArmyModel::getArmiesIn(village_);
    if (armies.empty()) {
        auto cell = TableCell::create(kRowSize, 0);
        cell->setContent("You currently don't have army in the village.");
        cells.push_back(cell->render());
        return;
    }
    const int player = GameManager::getInstance()->getPlayerId();
    int index = 0;
    for (const Army& army : armies) {
        auto cell = TableCell::create(kRowSize, index++);
        cell->setIcon(ui::unitIcon(army.unit));
        cell->setTitle(UnitModel::Instance()->getUnitById(army.unit).name);
        std::string detail = "Level " + int2str(army.level);
        const std::string from = comesFrom(army, village_, player);
        if (!from.empty()) detail += ", from " + from;
        cell->setDetail(detail);
        cell->setInfo(int2str(army.count));
        cells.push_back(cell->render());
    }
}

// A row of troops standing away from home: the village named in the
// title, a player in the detail, and the button to their details.
void ArmyDialog::addStationed(const std::string& icon, int village, int player, int index, int tag,
                              void (ArmyDialog::*open)(engine::Node*)) {
    auto cell = TableCell::create(kRowSize, index);
    cell->setIcon(icon);
    cell->setTitle(villageName(village));
    cell->setDetail(playerName(player));
    cell->setDisclosureCallback([this, open](engine::Node* sender) { (this->*open)(sender); }, tag);
    cells.push_back(cell->render());
}

// The troops' owner is the player of their home village.
void ArmyDialog::helpingTroops() {
    std::vector<Army> armies = ArmyModel::getHelpingArmiesinVillage(village_);
    if (armies.empty()) return;
    addHeader("Reinforcement Troops");
    int index = 0;
    for (const Army& army : armies)
        addStationed("m_defendme_b.png", army.a_from, army.player, index++, army.a_from,
                     &ArmyDialog::showArmy);
}

// The detail names the player of the village the troops stand in.
void ArmyDialog::outsideTroops() {
    std::vector<Army> armies = ArmyModel::getOutsideArmyForVillage(village_);
    if (armies.empty()) return;
    addHeader("Troops Outsite");
    int index = 0;
    for (const Army& army : armies) {
        addStationed("m_defend_b.png", army.village, MapModel::getVillageById(army.village).player, index++,
                     army.village, &ArmyDialog::showOutsideArmy);
    }
}

void ArmyDialog::showArmy(engine::Node* sender) {
    if (!sender) return;
    ui::replaceDialog(*this, ArmyDetailsDialog::createDialog(village_, sender->tag()));
}

void ArmyDialog::showOutsideArmy(engine::Node* sender) {
    if (!sender) return;
    ui::replaceDialog(*this, ArmyDetailsDialog::createDialog(sender->tag(), village_));
}

void ArmyDialog::gameUpdate(float) {
    tick(coming, OnArrival::Nothing);
    tick(going, OnArrival::AskForState);
}

// A countdown that has run out loses its label, so that each arrival is
// seen once.
void ArmyDialog::tick(const std::vector<Countdown>& countdowns, OnArrival onArrival) {
    for (const Countdown& countdown : countdowns) {
        auto* label = dynamic_cast<engine::Label*>(getChildByTagRecursive(countdown.row, countdown.tag));
        if (!label) continue;
        const int64_t left = GameUtilities::TimeIntervalSinceDate(countdown.movement.end);
        if (left >= 0) {
            label->setText(GameUtilities::FormatTimeInterval(left));
            continue;
        }
        if (onArrival == OnArrival::AskForState) askForStateOnArrival();
        label->removeFromParent();
    }
}

// The screen beneath keeps an open overview through the state the arrival
// brings, so the overview shows that state itself: a fresh one takes its
// place once the answer is in.
void ArmyDialog::askForStateOnArrival() {
    ServerSide::getInstance()->updateGameData(lifetime_.guard([this](const RequestOutcome& outcome) {
        if (outcome.done() && parent()) ui::replaceDialog(*this, ArmyDialog::createDialog());
    }));
}
