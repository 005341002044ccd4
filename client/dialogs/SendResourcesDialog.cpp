#include "dialogs/SendResourcesDialog.h"

#include <algorithm>

#include "app/GameManager.h"
#include "net/ServerSide.h"
#include "rules/Economy.h"
#include "rules/Notices.h"
#include "rules/Travel.h"
#include "rules/Types.h"
#include "rules/WorldSpeed.h"
#include "store/BuildingModel.h"
#include "store/Village.h"
#include "ui/DialogKit.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

using engine::Vec2;

namespace {

constexpr float kTextSize = 26;
// Every button of the dialog sits in one menu, above its texts.
constexpr int kMenuZ = 12;
constexpr float kAmountScale = 0.8f;
constexpr float kChooserScale = 0.7f;
// Half an arrow's width at that scale.
constexpr float kChooserHalfWidth = 17;
// The rows of wood, stone, iron and crop, from the first one down.
constexpr float kRowStep = 50;

// The amounts in the order of the icons and of the shipment text.
constexpr int SendResourcesDialog::*kAmounts[4] = {&SendResourcesDialog::wood, &SendResourcesDialog::stone,
                                                   &SendResourcesDialog::iron, &SendResourcesDialog::crop};

// Adds a label at the text z-order and returns a pointer the dialog can keep for later updates;
// the dialog's child list owns the label.
engine::Label* addDarkText(engine::Node& dialog, const std::string& text, Vec2 position, Vec2 anchor,
                           int tag = 0) {
    auto label = createDarkLabel(text, kTextSize, position, tag);
    label->setAnchor(anchor);
    return dialog.addChild(std::move(label), ui::kTextZ);
}

// The player's village with the ident, or a Village with ident 0.
Village ownVillage(int ident) {
    // Returns a copy, so callers keep no reference into the manager's list.
    for (const Village& village : GameManager::getInstance()->getVillages()) {
        if (village.ident == ident) return village;
    }
    return {};
}

int sendingVillage() { return GameManager::getInstance()->getVillageId(); }

// The carts' journey between two villages in the world's time, as the
// server schedules their arrival.
std::string cartJourney(const Village& from, const Village& to) {
    auto square = [](const Village& village) {
        return Vec2(static_cast<float>(village.posX), static_cast<float>(village.posY));
    };
    const int seconds =
        GameUtilities::timeBetweenVillagesWithSpeed(square(from), square(to), rules::kTradeSpeed);
    return GameUtilities::FormatTimeInterval(rules::worldSeconds(seconds, Session::worldSpeed()));
}

}  // namespace

std::unique_ptr<SendResourcesDialog> SendResourcesDialog::createDialog(int village) {
    auto dialog = std::make_unique<SendResourcesDialog>();
    // Only a wish: init lets initialTarget decide whether this village can be the target.
    dialog->village = village;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool SendResourcesDialog::init() {
    if (!initWithTitle("Send Resources")) return false;
    wood = stone = iron = crop = 0;
    const int sender = sendingVillage();
    // Worked out once, when the dialog opens; both the "Maximum" text and the room for further
    // amounts use this value.
    capacity = rules::transportCapacity(BuildingModel::getBuilding(sender, rules::kWagonYard).level,
                                        BuildingModel::getBuilding(sender, rules::kMarketplace).level);
    target = initialTarget(sender);

    // Comes before the chooser and the rows, because addItem puts their buttons into menu_.
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu_ = addChild(std::move(menu), kMenuZ);

    const float y0 = static_cast<float>(ui::DialogFrame::visible().y0(85));
    addDarkText(*this, "Send resources to:", Vec2(frameLeft + 25, y0), Vec2(0, 0.5f));
    addChooser(y0 - 45);
    addDarkText(*this, "Transport time:", Vec2(frameLeft + 25, y0 - 90), Vec2(0, 0.5f));
    transportTime_ = addDarkText(*this, "", Vec2(frameLeft + 495, y0 - 90), Vec2(1, 0.5f), kTransportTimeTag);
    // Needs both targetName_ from addChooser and transportTime_ from the line above, so it cannot
    // move further up.
    showTarget();
    // The four rows are 50 apart and so reach from 150 to 300 below y0, which leaves the totals at
    // 375 clear of them.
    addResourceRows(y0 - 150);
    addTotals(y0 - 375);

    // Nothing is ever shipped to the sending village itself.
    if (target != 0) {
        addItem(GameUtilities::createButton(
            "Send", [this](engine::Node* sender) { sendResources(sender); },
            ui::actionPosition(ui::ActionSide::Right)));
    }
    return true;
}

// Walks the player's villages as a ring: in the list 4, 7, 9 the village after 9 is 4 and the one
// before 4 is 9. Returns 0 when there are fewer than two villages or when `from` is not among
// them. It may return the sending village; skipping that is the caller's task.
int SendResourcesDialog::neighbour(int from, Direction direction) {
    const std::vector<Village>& villages = GameManager::getInstance()->getVillages();
    if (villages.size() < 2) return 0;
    auto at = std::find_if(villages.begin(), villages.end(),
                           [from](const Village& village) { return village.ident == from; });
    if (at == villages.end()) return 0;
    if (direction == Direction::Backward) {
        return at == villages.begin() ? villages.back().ident : std::prev(at)->ident;
    }
    auto next = std::next(at);
    return next == villages.end() ? villages.front().ident : next->ident;
}

// The village the dialog was opened for when it is another own village,
// else the one after the sending village.
int SendResourcesDialog::initialTarget(int sender) const {
    // The ident test turns away villages of other players as well as an ident of 0 that matches
    // none of his own.
    if (village != sender && ownVillage(village).ident != 0) return village;
    // A player with a single village gets 0 here, which leaves the dialog without a target.
    int next = neighbour(sender, Direction::Forward);
    return next == sender ? 0 : next;
}

// The menu owns the item; menuItems only holds plain pointers to it, so an entry has to go before
// its button is destroyed.
engine::MenuItem* SendResourcesDialog::addItem(std::unique_ptr<engine::MenuItem> item) {
    engine::MenuItem* added = menu_->addItem(std::move(item));
    menuItems.push_back(added);
    return added;
}

// The text is part of the picture names, not a caption: "100" loads "u100.png" and, for the
// pressed state, "s100.png".
void SendResourcesDialog::createButton(const std::string& text, Vec2 position, int tag) {
    auto button = engine::MenuItem::create("u" + text + ".png", "s" + text + ".png", "",
                                           [this](engine::Node* sender) { calculateResources(sender); });
    button->setPosition(position);
    button->setScale(kAmountScale);
    button->setAnchor(Vec2(0, 0.5f));
    button->setTag(tag);
    addItem(std::move(button));
}

void SendResourcesDialog::addSprite(const std::string& frame, Vec2 position) {
    ui::addPicture(*this, frame, position, ui::kTextZ, Vec2(1, 0.5f));
}

// Back and next around the target's name.
void SendResourcesDialog::addChooser(float y) {
    const float W = visibleSize.width;
    auto choose = [this](engine::Node* sender) { changeVillage(sender); };
    auto back = engine::MenuItem::create("btn_back.png", "", "", choose);
    back->setPosition(180, y);
    back->setScale(kChooserScale);
    addItem(std::move(back));
    auto next = engine::MenuItem::create("btn_next.png", "", "", choose);
    next->setPosition(W - 180, y);
    next->setScale(kChooserScale);
    next->setTag(kNextVillageTag);
    addItem(std::move(next));
    targetName_ = addDarkText(*this, "", Vec2(W / 2, y), Vec2(0.5f, 0.5f), kTargetNameTag);
    // The name stays between the arrows, however long.
    targetName_->setMaxWidth(W - 2 * (180 + kChooserHalfWidth + 8));
}

// Icon, amount and the three buttons of each resource, from `y` down.
void SendResourcesDialog::addResourceRows(float y) {
    // Same order as kAmounts: row r, its label and the last digit of its button tags must all mean
    // the same resource.
    engine::Label** labels[4] = {&woodLabel, &stoneLabel, &ironLabel, &cropLabel};
    for (int r = 0; r < 4; ++r) {
        const float rowY = y - kRowStep * static_cast<float>(r);
        addSprite(ui::kResourceIcons[r], Vec2(frameLeft + 70, rowY));
        *labels[r] = addDarkText(*this, "0", Vec2(frameLeft + 120, rowY), Vec2(0.5f, 0.5f));
        // The tag carries action and resource together, the action's base plus the row from 0 to
        // 3; calculateResources takes it apart again.
        createButton("100", Vec2(frameLeft + 170, rowY), kAddHundredTag + r);
        createButton("500", Vec2(frameLeft + 270, rowY), kAddFiveHundredTag + r);
        createButton("clear", Vec2(frameLeft + 370, rowY), kClearTag + r);
    }
}

void SendResourcesDialog::addTotals(float y) {
    addDarkText(*this, "Total", Vec2(frameLeft + 70, y), Vec2(1, 0.5f));
    totalLabel = addDarkText(*this, "0", Vec2(frameLeft + 100, y), Vec2(0, 0.5f));
    addDarkText(*this, "Maximum: " + int2str(capacity), Vec2(frameLeft + 500, y), Vec2(1, 0.5f));
}

void SendResourcesDialog::showTarget() {
    if (target == 0) {
        targetName_->setText("-");
        transportTime_->setText("");
        return;
    }
    Village to = ownVillage(target);
    targetName_->setText(to.name);
    transportTime_->setText(cartJourney(ownVillage(sendingVillage()), to));
}

void SendResourcesDialog::showAmounts() {
    woodLabel->setText(int2str(wood));
    stoneLabel->setText(int2str(stone));
    ironLabel->setText(int2str(iron));
    cropLabel->setText(int2str(crop));
    // Summed in 64 bits, so the addition itself cannot overflow an int.
    totalLabel->setText(int2str(static_cast<int64_t>(wood) + stone + iron + crop));
}

// Steps the target to the next or previous village, passing over the
// sending one. With a single other village it stays where it is.
void SendResourcesDialog::changeVillage(engine::Node* sender) {
    if (target == 0 || !sender) return;
    const Direction direction = sender->tag() == kNextVillageTag ? Direction::Forward : Direction::Backward;
    // With villages 1, 2 and 3, village 2 sending and 1 as the target, a step forward finds 2,
    // passes over it and ends at 3. Going on in the same direction is what keeps the arrows from
    // getting stuck at the sending village.
    int next = neighbour(target, direction);
    if (next == sendingVillage()) next = neighbour(next, direction);
    // 0 means the current target is no longer in the list or has no neighbour; the shown target is
    // then kept.
    if (next == 0) return;
    target = next;
    showTarget();
}

// Serves all twelve amount buttons. The tag splits into a remainder below 100, the resource, and a
// base, the action; this works only while the base tags are multiples of 100. A base tag plus 2,
// for instance, is that action for iron.
void SendResourcesDialog::calculateResources(engine::Node* sender) {
    if (!sender) return;
    const int tag = sender->tag();
    const int resource = tag % 100;
    const int base = tag - resource;
    // Guards the index into kAmounts; a negative tag leaves a negative remainder, so both ends are
    // tested.
    if (resource < 0 || resource >= 4) return;
    int& amount = this->*kAmounts[resource];
    // The amounts never exceed the capacity together, so the room is never
    // below 0 and the sum never overflows.
    const int room = capacity - (wood + stone + iron + crop);
    switch (base) {
        case kAddHundredTag:
            amount += std::min(100, room);
            break;
        case kAddFiveHundredTag:
            // The last step is cut to fit: with a capacity of 750 and 500 loaded the room is 250,
            // and a tap on 500 adds 250. At full capacity it adds 0.
            amount += std::min(500, room);
            break;
        case kClearTag:
            amount = 0;
            break;
        // A tag with a valid remainder but an unknown base changes nothing.
        default:
            return;
    }
    showAmounts();
}

// A shipment of nothing is refused here, in the server's words. The busy
// state takes the Send button away and keeps it for a refusal.
void SendResourcesDialog::sendResources(engine::Node*) {
    if (target == 0) return;
    if (wood + stone + iron + crop == 0) {
        MiniDialogLayer::showNotice(rules::notices::kNothingToSend);
        return;
    }
    ServerSide::getInstance()->sendResources(sendingVillage(), target, shipment(), startAction());
}

// The four amounts in the order of the rows, zeros included: 100 wood and 500 iron give
// "100-0-500-0".
std::string SendResourcesDialog::shipment() const {
    return int2str(wood) + "-" + int2str(stone) + "-" + int2str(iron) + "-" + int2str(crop);
}
