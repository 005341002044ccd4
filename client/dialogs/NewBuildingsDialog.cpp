/*
 * Works out which building types an empty slot can take, lists them, and passes a tapped type on
 * to its own dialog. createDialog stores the slot and the side before init, which needs the side
 * to filter the catalog. The slot is only used later, when showBuildingDialog describes the new
 * building.
 */
#include "dialogs/NewBuildingsDialog.h"

#include <cstdio>

#include <algorithm>

#include "app/GameManager.h"
#include "dialogs/BuildingDialog.h"
#include "rules/Economy.h"
#include "store/BuildingModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/Sound.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

std::unique_ptr<NewBuildingsDialog> NewBuildingsDialog::createDialog(int slot, int side) {
    auto dialog = std::make_unique<NewBuildingsDialog>();
    dialog->position_ = slot;
    dialog->side_ = side;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool NewBuildingsDialog::init() {
    if (!initWithTitle("Building")) return false;
    int village = GameManager::getInstance()->getVillageId();
    std::vector<Building> offered = offeredBuildings(village, side_);
    // The table stacks its first row lowest, so the rows go in reversed to
    // show the first type at the top.
    std::vector<std::unique_ptr<engine::Node>> rows;
    // The row index is given before the reversal, so it counts from the top of the screen: three
    // types get 0, 1 and 2 downwards.
    for (size_t i = 0; i < offered.size(); ++i)
        rows.push_back(makeRow(offered[i], static_cast<int>(i), village));
    std::reverse(rows.begin(), rows.end());
    auto table = GameUtilities::createTable(std::move(rows), engine::Size(520, 539),
                                            engine::Vec2(frameLeft, frameTop - 596));
    table->setBounceable(false);
    table_ = addChild(std::move(table), ui::kTextZ);
    return true;
}

std::vector<Building> NewBuildingsDialog::offeredBuildings(int village, int side) {
    bool centre = side == 1;
    std::vector<Build> standing = BuildingModel::getBuildingsIn(village, side);
    std::vector<Building> offered;
    for (Building& type : BuildingModel::getBuildingsforSide(centre)) {
        // The rule needs both the number standing and the best level among them: two of a type at
        // levels 7 and 20 give count 2 and highest 20, while a type not yet built gives 0 and 0.
        int count = 0, highest = 0;
        for (const Build& build : standing) {
            if (build.building != type.ident) continue;
            ++count;
            highest = std::max(highest, build.level);
        }
        if (rules::mayRaise(type.ident, centre, count, highest)) offered.push_back(std::move(type));
    }
    return offered;
}

std::unique_ptr<engine::Node> NewBuildingsDialog::makeRow(const Building& type, int index, int village) {
    auto cell = TableCell::create(engine::Size(518, 94), index);
    char icon[32];
    // Type 102 gives "b102.png". The longest int takes 11 characters, so the name always fits the
    // 32 bytes.
    std::snprintf(icon, sizeof icon, "b%d.png", type.ident);
    cell->setIcon(icon);
    cell->setTitle(type.name);
    // A req_id of 0 means the type has no prerequisite, and its row then shows no detail line.
    if (type.req_id != 0) {
        std::string required = BuildingModel::getBuilding(type.req_id).name;
        bool met = BuildingModel::checkRequredBuilding(type, village);
        cell->setDetail("Requires: " + ui::levelText(required, type.req_level),
                        met ? ui::kMetGreen : ui::kShortfallRed);
    }
    cell->setDisclosureCallback([this](engine::Node* sender) { showBuildingDialog(sender); }, type.ident);
    return cell->render();
}

void NewBuildingsDialog::showBuildingDialog(engine::Node* sender) {
    // The parent is checked before the sound plays, so a list that is no longer on screen ignores
    // the tap silently.
    if (!sender || !parent()) return;
    playEffect("click.mp3");
    Build build;
    build.building = sender->tag();
    build.village = GameManager::getInstance()->getVillageId();
    // Side and slot come from the dialog, and only the type comes from the row, so every row can
    // share this callback.
    build.inner = side_;
    build.position = position_;
    ui::replaceDialog(*this, BuildingDialog::createDialog(build));
}
