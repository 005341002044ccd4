#include "dialogs/OptionsDialog.h"

#include <vector>

#include "app/GameManager.h"
#include "dialogs/BuyResourcesDialog.h"
#include "dialogs/PlusDialog.h"
#include "dialogs/VillageResourcesDialog.h"
#include "net/ServerSide.h"
#include "rules/Notices.h"
#include "store/VillageModel.h"
#include "ui/DialogKit.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"
#include "util/Preferences.h"

using engine::Vec2;

namespace {

// The longest village name the server takes, in characters (the input
// itself stops at 25).
constexpr size_t kLongestVillageName = 50;

// The rows that lead on to the other village dialogs, from the top, on the
// 768-point-wide layout's centre line.
constexpr float kRowX = 384;

// The target is a pointer to a member function, so the table can be constant and shared; init
// binds it to the dialog at hand.
struct OpenerRow {
    const char* caption;
    float y;
    int style;
    void (OptionsDialog::*open)(engine::Node*);
};

// The rows stand 62 points apart (550, 488, 426) and alternate between styles 1 and 2. A new row
// needs only an entry here and its opener method.
const OpenerRow kOpenerRows[] = {
    {"Village's Resources", 550, 1, &OptionsDialog::showResourcesDialog},
    {"Plus + Production + Shield", 488, 2, &OptionsDialog::showPlusDialog},
    {"Buy Resources", 426, 1, &OptionsDialog::showBuyResourcesDialog},
};

// The switches below them, each showing how it stands; a tap turns it over.
struct SwitchRow {
    const char* caption;
    float y;
    int style;
    bool (*isOn)();
    void (*set)(bool);
};

const SwitchRow kSwitchRows[] = {
    {"Desktop Notices", 364, 2, &Preferences::desktopNotices, &Preferences::setDesktopNotices},
    {"Sound", 302, 1, &Preferences::sound, &Preferences::setSound},
};

constexpr const char* kSwitchesName = "switches";

}  // namespace

std::unique_ptr<OptionsDialog> OptionsDialog::createDialog() {
    auto dialog = std::make_unique<OptionsDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool OptionsDialog::init() {
    if (!initWithTitle("Game Options")) return false;
    const int x0 = static_cast<int>(frameLeft + 25);
    const int village = GameManager::getInstance()->getVillageId();

    auto caption = createDarkLabel("Current village's name", 26, Vec2(x0 + 1, 740));
    caption->setAnchor(Vec2(0, 1));
    addChild(std::move(caption), ui::kTextZ);
    nameInput = addChild(
        GameUtilities::createInput(VillageModel::getVillage(village).name, Vec2(x0 - 1, 705), Vec2(0, 1), 25),
        ui::kContentZ);

    std::vector<std::unique_ptr<engine::MenuItem>> buttons;
    // Without a current village there is nothing to rename.
    if (village != 0) {
        buttons.push_back(GameUtilities::createButton(
            "Change", [this](engine::Node* sender) { renameVillage(sender); }, Vec2(x0 + 400, 620)));
    }
    for (const OpenerRow& row : kOpenerRows) {
        auto open = row.open;
        buttons.push_back(TableCell::buttonCell(
            row.caption, [this, open](engine::Node* sender) { (this->*open)(sender); }, Vec2(kRowX, row.y),
            row.style));
    }
    ui::addActions(*this, std::move(buttons));
    showSwitches();
    return true;
}

// The switches act on this device alone, so they are no action buttons: a
// rename under way leaves them where they are.
void OptionsDialog::showSwitches() {
    if (engine::Node* shown = findChildByName(kSwitchesName)) removeChild(shown);
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setName(kSwitchesName);
    for (const SwitchRow& row : kSwitchRows) {
        std::string caption = std::string(row.caption) + (row.isOn() ? ": On" : ": Off");
        menu->addItem(TableCell::buttonCell(
            caption,
            [this, &row](engine::Node*) {
                row.set(!row.isOn());
                showSwitches();
            },
            Vec2(kRowX, row.y), row.style));
    }
    addChild(std::move(menu), ui::kTextZ);
}

// The server takes the name as it is; the answer rebuilds the scene with it,
// which takes the dialog away. Until then the dialog waits, so that a name
// the server refuses is still there to mend; an empty one is refused here.
void OptionsDialog::renameVillage(engine::Node*) {
    if (nameInput->text().empty()) {
        MiniDialogLayer::showNotice(rules::notices::nameLength(1, kLongestVillageName));
        return;
    }
    ServerSide::getInstance()->renameVillage(GameManager::getInstance()->getVillageId(), nameInput->text(),
                                             startAction());
}

void OptionsDialog::actionAnswered(const RequestOutcome& outcome) {
    if (outcome.done()) {
        closeDialog(this);
        return;
    }
    DialogLayer::actionAnswered(outcome);
}

void OptionsDialog::showResourcesDialog(engine::Node*) {
    ui::replaceDialog(*this, VillageResourcesDialog::createDialog());
}

void OptionsDialog::showPlusDialog(engine::Node*) { ui::replaceDialog(*this, PlusDialog::createDialog()); }

void OptionsDialog::showBuyResourcesDialog(engine::Node*) {
    ui::replaceDialog(*this, BuyResourcesDialog::createDialog());
}
