#include "dialogs/SendArmyDialog.h"

#include <algorithm>

#include "app/GameManager.h"
#include "net/ServerSide.h"
#include "store/ArmyModel.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

// The kind buttons: the kind (also the button's tag), the normal picture,
// the picture while chosen, and where the button stands in its row.
struct KindButton {
    // Doubles as the value sent to the server, because changetype copies the sender's tag into
    // type.
    int kind;
    const char* normal;
    const char* chosen;
    float x;
};
constexpr KindButton kKindButtons[] = {
    {troops::kReinforcement, "reinforce_btn_u.png", "reinforce_btn_s.png", 60},
    {troops::kRaid, "raid_btn_u.png", "raid_btn_s.png", 193},
    {troops::kAttack, "attack_btn_u.png", "attack_btn_s.png", 327},
};
constexpr int kKindRowIndex = 1;
constexpr float kKindRowMiddle = 31;

int sendingVillage() { return GameManager::getInstance()->getVillageId(); }

}  // namespace

std::unique_ptr<SendArmyDialog> SendArmyDialog::createDialog(int target) {
    auto dialog = std::make_unique<SendArmyDialog>();
    dialog->target = target;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool SendArmyDialog::init() {
    if (!initWithTitle("Send Army")) return false;
    type = troops::kReinforcement;
    // Only the player's own troops at home: an order names unit, number
    // and level alone, and the server takes them from the village's own
    // stock, so reinforcements standing in the village are not the
    // player's to send.
    const int village = sendingVillage();
    choice_ = ArmyChoice(ArmyModel::getArmiesAtHome(village, GameManager::getInstance()->getPlayerId()),
                         kFirstArmyIndex, village, target);

    // Made from the top down; the table stacks its first row lowest.
    std::vector<std::unique_ptr<engine::Node>> rows;
    rows.push_back(kindRow());
    for (auto& row : choice_.armyRows(
             [this](engine::Slider*slider, engine::SliderEvent kind) { valueChangedCallback(slider, kind); }))
        rows.push_back(std::move(row));
    rows.push_back(choice_.actionRow("Send", [this](engine::Node* sender) { sendArmy(sender); }));
    std::reverse(rows.begin(), rows.end());
    table = addChild(
        GameUtilities::createTable(std::move(rows), engine::Size(520, 539), Vec2(frameLeft, frameTop - 595)),
        ui::kTextZ);
    return true;
}

std::unique_ptr<engine::Node> SendArmyDialog::kindRow() {
    std::unique_ptr<engine::Node> row = TableCell::create(engine::Size(518, 62), kKindRowIndex)->render();
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    for (const KindButton& button : kKindButtons) {
        // The third picture is the one for the disabled state, so disabling a button is what makes
        // it look chosen.
        auto item = engine::MenuItem::create(button.normal, "", button.chosen,
                                             [this](engine::Node* sender) { changetype(sender); });
        item->setAnchor(Vec2(0, 0.5f));
        item->setPosition(button.x, kKindRowMiddle);
        item->setTag(button.kind);
        item->setEnabled(button.kind != type);
        menu->addItem(std::move(item));
    }
    typeMenu = row->addChild(std::move(menu), ui::kTextZ);
    return row;
}

// Exactly the sender ends up disabled and the others enabled, which keeps the pictures in step
// with type. Before the kind row exists typeMenu is null and the call does nothing.
void SendArmyDialog::changetype(engine::Node* sender) {
    if (!sender || !typeMenu) return;
    for (const auto& child : typeMenu->children()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child.get())) item->setEnabled(item != sender);
    }
    type = sender->tag();
}

// Slider events other than a change of value are ignored.
void SendArmyDialog::valueChangedCallback(engine::Slider* slider, engine::SliderEvent kind) {
    if (slider && kind == engine::SliderEvent::ValueChanged) choice_.valueChanged(*slider);
}

void SendArmyDialog::sendArmy(engine::Node*) {
    const std::string text = choice_.orderText();
    if (text.empty()) return;
    ServerSide::getInstance()->sendArmy(sendingVillage(), target, type, text, startAction());
}
