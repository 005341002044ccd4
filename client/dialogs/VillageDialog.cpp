/*
 * Builds the view of one map square and the menu of orders that fit it. createDialog sets the
 * coordinates, init looks up the square there, and an ident of 0 then selects the rows and the
 * menu of an empty square. Rows collect in pendingRows_ until addTable hands them over, so the
 * addItem calls must come before it. A tapped offer builds its dialog from the square's ident or
 * coordinates.
 */
#include "dialogs/VillageDialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/GameManager.h"
#include "dialogs/FoundVillageDialog.h"
#include "dialogs/SendArmyDialog.h"
#include "dialogs/SendResourcesDialog.h"
#include "engine/Menu.h"
#include "store/AllianceModel.h"
#include "store/MapModel.h"
#include "store/PlayerModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

constexpr const char* kEmptySquare = "Abandoned Valley";
const engine::Size kTableSize(520, 539);
// The table's bottom edge lies this far below the frame's top.
constexpr float kTableBelowTop = 595;
// The menu stands at this share of the visible height, above the table.
constexpr float kMenuHeightShare = 0.3f;
constexpr int kMenuZ = 12;

// The text takes at most 27 bytes: two ints of up to 11 characters each, four for the brackets,
// comma and space, and the closing zero.
std::string positionText(int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", x, y);
    return text;
}

}  // namespace

std::unique_ptr<VillageDialog> VillageDialog::createDialog(int x, int y) {
    auto dialog = std::make_unique<VillageDialog>();
    dialog->x = x;
    dialog->y = y;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool VillageDialog::init() {
    // The lookup comes before initWithTitle because the title depends on what it finds.
    item = MapModel::getVillageAt(x, y);
    if (!initWithTitle(item.ident == 0 ? kEmptySquare : item.name)) return false;
    if (item.ident == 0) {
        addItem("Village:", kEmptySquare, 1);
        addItem("Position:", positionText(x, y), 2);
    } else {
        addVillageRows();
    }
    addTable();
    addMenu();
    return true;
}

void VillageDialog::addVillageRows() {
    const Player player = PlayerModel::getPlayer(item.player);
    // A player without an alliance has 0 here and gets a dash, with no lookup.
    const std::string alliance =
        player.alliance == 0 ? "-" : AllianceModel::getAlliance(player.alliance).name;
    addItem("Village:", item.name, 1);
    addItem("Position:", positionText(x, y), 2);
    addItem("Population:", int2str(item.population), 3);
    addItem("Player:", player.name, 4);
    addItem("Alliance:", alliance, 5);
}

void VillageDialog::addItem(const std::string& label, const std::string& value, int index) {
    pendingRows_.push_back(TableCell::captionRow(label, value, index));
}

// The table stacks its first row lowest, and the first row added is the top.
void VillageDialog::addTable() {
    rows.clear();
    // The pointers are taken before the reversal, so rows keeps the order from the top. Moving the
    // unique_ptrs leaves the nodes where they are, so the pointers hold as long as the table keeps
    // its rows.
    for (const auto& row : pendingRows_) rows.push_back(row.get());
    std::reverse(pendingRows_.begin(), pendingRows_.end());
    addChild(GameUtilities::createTable(std::move(pendingRows_), kTableSize,
                                        Vec2(frameLeft, frameTop - kTableBelowTop)),
             ui::kTextZ);
    pendingRows_.clear();
}

// An empty square can be settled; any village attacked or reinforced, and
// only the player's own ones sent resources, the current one included.
void VillageDialog::addMenu() {
    struct Offer {
        const char* frame;
        Opener open;
    };
    std::vector<Offer> offers;
    if (item.ident == 0) {
        offers.push_back({"building.png", &VillageDialog::showFoundVillageDialog});
    } else {
        const int me = GameManager::getInstance()->getPlayerId();
        // An id of 0 is ruled out first; otherwise it would match a village whose player is also
        // 0.
        if (me != 0 && item.player == me)
            offers.push_back({"send.png", &VillageDialog::showSendResourcesDialog});
        offers.push_back({"attack.png", &VillageDialog::showArmyDialog});
    }

    auto menu = engine::Menu::create();
    for (const Offer& offer : offers) {
        // The handler keeps its own copy of the member pointer, since offers is gone by the time a
        // tap arrives.
        menu->addItem(engine::MenuItem::create(
            offer.frame, offer.frame, "",
            [this, open = offer.open](engine::Node* sender) { (this->*open)(sender); }));
    }
    menu->alignItemsHorizontally(kMenuPadding);
    menu->setPosition(centerX, visibleSize.height * kMenuHeightShare);
    addChild(std::move(menu), kMenuZ, kMenuTag);
}

void VillageDialog::showArmyDialog(engine::Node*) {
    // The argument is evaluated first, so item is read before the replacement starts.
    ui::replaceDialog(*this, SendArmyDialog::createDialog(item.ident));
}

void VillageDialog::showSendResourcesDialog(engine::Node*) {
    ui::replaceDialog(*this, SendResourcesDialog::createDialog(item.ident));
}

void VillageDialog::showFoundVillageDialog(engine::Node*) {
    ui::replaceDialog(*this, FoundVillageDialog::createDialog(x, y));
}
