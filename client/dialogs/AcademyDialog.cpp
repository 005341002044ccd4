/*
 * Lists the units not yet researched in the current village, with a live countdown on the one in
 * progress. init sorts the units by their research rows and notes the running one in `running`;
 * makeRow then reads that record to give a row either a countdown or a way into ResearchDialog.
 * From then on gameUpdate refreshes the countdown, which it finds by tag.
 */
#include "dialogs/AcademyDialog.h"

#include <cstdio>

#include "app/GameManager.h"
#include "dialogs/ResearchDialog.h"
#include "store/BuildingModel.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"
#include "ui/DialogKit.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

namespace {

// A row with nothing done and an end still ahead is the research under way.
bool isUnderResearch(const Research& research) {
    // Zero seconds left still counts as under way; at -1 the row counts as finished even while
    // `done` is 0.
    return research.level == 0 && research.done == 0 &&
           GameUtilities::TimeIntervalSinceDate(research.ready) >= 0;
}

}  // namespace

std::unique_ptr<AcademyDialog> AcademyDialog::createDialog() {
    auto dialog = std::make_unique<AcademyDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool AcademyDialog::init() {
    if (!initWithTitle("Academy")) return false;
    int village = GameManager::getInstance()->getVillageId();

    // A unit without a row is still to research; one with a row is done,
    // unless that row is the research under way.
    for (const Unit& unit : UnitModel::Instance()->getUnits()) {
        Research research = ResearchModel::getResearchFor(unit.ident, village);
        if (research.village == 0) {
            units.push_back(unit);
        } else if (isUnderResearch(research)) {
            running = research;
            units.push_back(unit);
        }
    }

    std::vector<std::unique_ptr<engine::Node>> rows;
    // A second pass, because the running research may belong to the last unit: rows made earlier
    // would still offer a new research.
    for (size_t i = 0; i < units.size(); ++i) rows.push_back(makeRow(units[i], static_cast<int>(i), village));
    table = addChild(GameUtilities::createTable(std::move(rows), engine::Size(520, 539),
                                                engine::Vec2(frameLeft, frameTop - 595)),
                     ui::kTextZ);
    scheduleUpdate();
    return true;
}

std::unique_ptr<engine::Node> AcademyDialog::makeRow(const Unit& unit, int index, int village) {
    auto cell = TableCell::create(engine::Size(518, 94), index);
    cell->setIcon(ui::unitIcon(unit.ident));
    cell->setTitle(unit.name);
    std::string required = BuildingModel::getBuilding(unit.requiredBuilding).name;
    bool met = ResearchModel::checkRequredBuilding(unit, village);
    cell->setDetail("Requires: " + ui::levelText(required, unit.level),
                    met ? ui::kMetGreen : ui::kShortfallRed);
    if (running.type != 0 && unit.ident == running.type) {
        // The unit's id goes along as the tag gameUpdate searches for.
        cell->setInfo(GameUtilities::FormatTimeInterval(GameUtilities::TimeIntervalSinceDate(running.ready)),
                      unit.ident);
    }
    // While one research runs, no row can be opened; otherwise doResearch reads the unit's id back
    // from the sender's tag.
    if (running.type == 0)
        cell->setDisclosureCallback([this](engine::Node* sender) { doResearch(sender); }, unit.ident);
    return cell->render();
}

void AcademyDialog::doResearch(engine::Node* sender) {
    if (!sender) return;
    ui::replaceDialog(*this, ResearchDialog::createDialog(sender->tag()));
}

void AcademyDialog::gameUpdate(float) {
    if (running.type == 0 || !table) return;
    engine::Node* countdown = getChildByTagRecursive(table->container(), running.type);
    if (!countdown) return;
    int64_t remaining = GameUtilities::TimeIntervalSinceDate(running.ready);
    if (remaining < 0) {
        // `running` stays set, so later updates find no countdown and return at the check above.
        countdown->removeFromParent();
    } else if (auto* label = dynamic_cast<engine::Label*>(countdown)) {
        label->setText(GameUtilities::FormatTimeInterval(remaining));
    }
}
