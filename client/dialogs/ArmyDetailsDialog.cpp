#include "dialogs/ArmyDetailsDialog.h"

#include "net/ServerSide.h"
#include "store/ArmyModel.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

std::unique_ptr<ArmyDetailsDialog> ArmyDetailsDialog::createDialog(int village, int from) {
    auto dialog = std::make_unique<ArmyDetailsDialog>();
    dialog->village = village;
    dialog->from = from;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool ArmyDetailsDialog::init() {
    if (!initWithTitle("Army Details")) return false;
    choice_ = ArmyChoice(ArmyModel::getOutsideArmy(from, village), kFirstArmyIndex, from, village);

    // The table stacks its first row lowest: the armies go in first, so
    // that the Return row is the top one.
    std::vector<std::unique_ptr<engine::Node>> rows = choice_.armyRows(
        [this](engine::Slider* slider, engine::SliderEvent kind) { valueChangedCallback(slider, kind); });
    rows.push_back(choice_.actionRow("Return", [this](engine::Node* sender) { retrieveArmy(sender); }));
    table = addChild(GameUtilities::createTable(std::move(rows), engine::Size(520, 539),
                                                engine::Vec2(frameLeft, frameTop - 595)),
                     ui::kTextZ);
    return true;
}

void ArmyDetailsDialog::valueChangedCallback(engine::Slider* slider, engine::SliderEvent kind) {
    if (slider && kind == engine::SliderEvent::ValueChanged) choice_.valueChanged(*slider);
}

void ArmyDetailsDialog::retrieveArmy(engine::Node*) {
    const std::string text = choice_.orderText();
    if (text.empty()) return;
    // Every army of the list has the same home village, and so one owner.
    const int owner = armies().front().player;
    ServerSide::getInstance()->returnArmy(village, from, owner, text, startAction());
}
