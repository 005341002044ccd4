/*
 * Shows the units one building can train and the batches it already has queued. init gathers the
 * units, then the batches, and only then draws them, because the number of batches decides whether
 * the unit pictures take a tap. A tap passes the unit's ident to a TrainUnitDialog, which takes
 * this dialog's place. Meanwhile gameUpdate counts the rows down: queue and rows_ run side by side
 * by index, and a countdown label is found by a tag computed from its batch's end time.
 */
#include "dialogs/TrainingDialog.h"

#include <algorithm>
#include <cstdio>

#include "app/GameManager.h"
#include "dialogs/TrainUnitDialog.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "rules/Military.h"
#include "store/QueueModel.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"
#include "ui/DialogKit.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

// A unit's picture lies above its square, and the "add" mark above the
// picture, which covers the whole square.
constexpr int kUnitPictureZ = ui::kTextZ + 1;
constexpr int kAddMarkZ = kUnitPictureZ + 1;

// The hint of a building with nothing to train wraps within the frame, as
// far from its right edge as from its left.
constexpr float kHintInset = 25;

// A research that has not yet finished: the server trains only researched
// units, so such a unit is not offered until the next download shows it
// done.
bool stillResearching(const Research& research) {
    // All three conditions must hold. At level 0 and not done, a ready time 30 seconds ahead gives
    // true and hides the unit; once that time has passed the result is false, and a dialog built
    // then offers it.
    return research.level == 0 && research.done == 0 &&
           GameUtilities::TimeIntervalSinceDate(research.ready) > 0;
}

}  // namespace

std::unique_ptr<TrainingDialog> TrainingDialog::createDialog(int building) {
    auto dialog = std::make_unique<TrainingDialog>();
    dialog->building = building;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool TrainingDialog::init() {
    if (!initWithTitle("Training")) return false;
    initUnits();
    // Without units the dialog ends at the hint: no batches are gathered or listed, and no
    // countdown is scheduled.
    if (units.empty()) {
        auto text = createDarkLabel(
            "You currently don't have units to train here, please research more units from academy fisrt.",
            26, Vec2(frameLeft + kHintInset, frameTop - 180));
        text->setAnchor(Vec2(0, 0));
        text->setDimensions(engine::Size(ui::DialogFrame::kWidth - 2 * kHintInset, 0));
        addChild(std::move(text), ui::kTextZ);
        return true;
    }

    for (Queue& batch : QueueModel::getQueueIn(GameManager::getInstance()->getVillageId(),
                                               TrainUnitDialog::kTrainingQueue)) {
        // The queue is asked for by village, not by building, so a batch is kept only when its
        // unit is trained in this building.
        if (UnitModel::Instance()->getUnitById(batch.item).from == building) queue.push_back(batch);
    }
    topbar();
    if (!queue.empty()) addQueueList();
    schedule([this](float elapsed) { gameUpdate(elapsed); }, 0, "gameUpdate");
    return true;
}

void TrainingDialog::initUnits() {
    units.clear();
    for (const Research& research :
         ResearchModel::getResearchesIn(GameManager::getInstance()->getVillageId())) {
        if (stillResearching(research)) continue;
        Unit unit = UnitModel::Instance()->getUnitById(research.type);
        if (unit.from == building) units.push_back(std::move(unit));
    }
}

void TrainingDialog::topbar() {
    // At the limit the pictures still show, but with an empty callback and no add mark, so no
    // further batch can be begun from here. This reads the queue's size, so init has to fill the
    // queue first.
    const bool open = queue.size() < static_cast<size_t>(rules::kMaxBatchesPerBuilding);
    const int shown = std::min(static_cast<int>(units.size()), kButtonsThatFit);
    for (int i = 0; i < shown; ++i) {
        const Vec2 at(static_cast<float>(
                          static_cast<int>(frameLeft + static_cast<float>(kButtonsLeft + kButtonStep * i))),
                      frameTop - 160);
        ui::addPicture(*this, "SquareButton.png", at, ui::kTextZ);

        const std::string picture = ui::unitIcon(units[i].ident);
        engine::MenuItem::Callback tapped;
        if (open) tapped = [this](engine::Node* sender) { trainUnit(sender); };
        auto item = engine::MenuItem::create(picture, picture, "", std::move(tapped));
        item->setAnchor(Vec2(0, 0));
        // The tag carries the ident to trainUnit, which has no other way to tell which picture was
        // tapped.
        item->setTag(units[i].ident);
        auto menu = engine::Menu::create(std::move(item));
        menu->setAnchor(Vec2(0, 0));
        menu->setPosition(at);
        addChild(std::move(menu), kUnitPictureZ);

        if (open) ui::addPicture(*this, "add.png", Vec2(at.x + 60, at.y), kAddMarkZ);
    }
}

void TrainingDialog::addQueueList() {
    // The table stacks its first row lowest: the first batch is the bottom row.
    std::vector<std::unique_ptr<engine::Node>> rows;
    rows_.clear();
    for (size_t i = 0; i < queue.size(); ++i) {
        rows.push_back(makeRow(queue[i], static_cast<int>(i)));
        // A plain pointer, taken before the rows are moved into the table; ownership goes with the
        // move. It is added in the same pass as the row, so rows_[i] belongs to queue[i], which
        // gameUpdate relies on.
        rows_.push_back(rows.back().get());
    }
    auto list =
        GameUtilities::createTable(std::move(rows), engine::Size(520, 425), Vec2(frameLeft, frameTop - 595));
    list->setBounceable(false);
    table = addChild(std::move(list), ui::kTextZ);
}

std::unique_ptr<engine::Node> TrainingDialog::makeRow(const Queue& batch, int index) const {
    auto cell = TableCell::create(engine::Size(518, 94), index);
    cell->setIcon(ui::unitIcon(batch.item));
    cell->setTitle(UnitModel::Instance()->getUnitById(batch.item).name);
    cell->setDetail(int2str(batch.count));
    cell->setInfo(GameUtilities::FormatTimeInterval(GameUtilities::TimeIntervalSinceDate(batch.end)),
                  countdownTag(batch.end));
    return cell->render();
}

int TrainingDialog::countdownTag(int64_t end) {
    // Tags are ints: the 64-bit sum wraps into one, the same way every time.
    return static_cast<int>(end + kCountdownTagOffset);
}

void TrainingDialog::trainUnit(engine::Node* sender) {
    if (!sender) return;
    // The new dialog is fully built before replaceDialog runs, so the sender's tag is read while
    // this dialog and its buttons still exist.
    ui::replaceDialog(*this, TrainUnitDialog::createDialog(sender->tag()));
}

void TrainingDialog::gameUpdate(float) {
    for (size_t i = 0; i < queue.size() && i < rows_.size(); ++i) {
        // The search stays within one row, so two batches with the same end time, and therefore
        // the same tag, do not take each other's label.
        auto* countdown =
            dynamic_cast<engine::Label*>(getChildByTagRecursive(rows_[i], countdownTag(queue[i].end)));
        if (!countdown) continue;
        const int64_t left = GameUtilities::TimeIntervalSinceDate(queue[i].end);
        // At exactly 0 the label still shows; below 0 it is removed, while the row and the queue
        // entry stay so that the indexes keep matching. Later passes find no label in that row and
        // skip it.
        if (left < 0) {
            countdown->removeFromParent();
        } else {
            countdown->setText(GameUtilities::FormatTimeInterval(left));
        }
    }
}
