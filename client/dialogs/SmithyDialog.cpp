/*
 * Builds the smithy's list from the village's research records and keeps its countdown moving.
 * init reads the records once into researches, works out whether a listed improvement is running,
 * and has makeRow turn each listed record into a cell. Countdown labels are tagged with the unit
 * type and buttons with the type plus an offset; gameUpdate and doResearch use those tags to get
 * back to the unit.
 */
#include "dialogs/SmithyDialog.h"

#include <algorithm>
#include <cstdio>

#include "app/GameManager.h"
#include "dialogs/ImproveDialog.h"
#include "rules/GameRules.h"
#include "store/BuildingModel.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"
#include "ui/DialogKit.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

namespace {

// Researched units are listed; one still under research (level 0) is not.
bool isListed(const Research& research) { return rules::canBeImproved(research.type) && research.level != 0; }

// Zero seconds left still counts as running, which matches gameUpdate, where a countdown goes only
// once the remainder is negative.
bool jobRuns(const Research& research) {
    return research.done == 0 && GameUtilities::TimeIntervalSinceDate(research.ready) >= 0;
}

}  // namespace

std::unique_ptr<SmithyDialog> SmithyDialog::createDialog() {
    auto dialog = std::make_unique<SmithyDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool SmithyDialog::init() {
    if (!initWithTitle("Smithy")) return false;
    int village = GameManager::getInstance()->getVillageId();
    researches = ResearchModel::getResearchesIn(village);
    // Worked out over all records before the first row is made, so that a job in a later row also
    // keeps the buttons off the earlier ones.
    bool busy = std::any_of(researches.begin(), researches.end(),
                            [](const Research& r) { return isListed(r) && jobRuns(r); });
    int smithyLevel = BuildingModel::getBuilding(village, rules::kSmithy).level;

    std::vector<std::unique_ptr<engine::Node>> rows;
    int index = 1;
    for (const Research& research : researches) {
        // The index moves on only for listed records, so the cells are numbered from 1 without
        // gaps.
        if (isListed(research)) rows.push_back(makeRow(research, index++, busy, smithyLevel));
    }
    table = addChild(GameUtilities::createTable(std::move(rows), engine::Size(520, 539),
                                                engine::Vec2(frameLeft, frameTop - 595)),
                     ui::kTextZ);
    scheduleUpdate();
    return true;
}

std::unique_ptr<engine::Node> SmithyDialog::makeRow(const Research& research, int index, bool busy,
                                                    int smithyLevel) {
    Unit unit = UnitModel::Instance()->getUnitById(research.type);
    auto cell = TableCell::create(engine::Size(518, 94), index);
    cell->setIcon(ui::unitIcon(research.type));
    cell->setTitle(unit.name);
    char level[32];
    std::snprintf(level, sizeof level, "Level %2d", research.level);
    cell->setDetail(level);
    if (jobRuns(research)) {
        improving = true;
        cell->setInfo(GameUtilities::FormatTimeInterval(GameUtilities::TimeIntervalSinceDate(research.ready)),
                      research.type);
    }
    // busy is fixed when the rows are made: a row built without a button gets none when the
    // countdown ends, until the dialog is made again.
    if (!busy && rules::improvementAllowed(research.level, smithyLevel)) {
        cell->setDisclosureCallback([this](engine::Node* sender) { doResearch(sender); },
                                    research.type + kButtonTagOffset);
    }
    return cell->render();
}

void SmithyDialog::doResearch(engine::Node* sender) {
    if (!sender || improving) return;
    ui::replaceDialog(*this, ImproveDialog::createDialog(sender->tag() - kButtonTagOffset));
}

void SmithyDialog::gameUpdate(float) {
    if (!table) return;
    for (const Research& research : researches) {
        engine::Node* countdown = getChildByTagRecursive(table->container(), research.type);
        if (!countdown) continue;
        int64_t remaining = GameUtilities::TimeIntervalSinceDate(research.ready);
        // Once the label is removed, later frames find no node with this tag and skip the record.
        if (remaining < 0) {
            countdown->removeFromParent();
            improving = false;
        } else if (auto* label = dynamic_cast<engine::Label*>(countdown)) {
            label->setText(GameUtilities::FormatTimeInterval(remaining));
        }
    }
}
