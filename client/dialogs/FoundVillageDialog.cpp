#include "dialogs/FoundVillageDialog.h"

#include <array>
#include <vector>

#include "app/GameManager.h"
#include "net/ServerSide.h"
#include "rules/Economy.h"
#include "rules/Types.h"
#include "store/ArmyModel.h"
#include "store/VillageModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

constexpr float kTextSize = 26;
// The first line's start, from the frame's left and top edges.
constexpr float kLeftMargin = 50;
constexpr float kFirstLineBelowTop = 90;
constexpr float kLineStep = 40;
constexpr float kIconOffset = 50;
// The lines of the price: the four resources, then the settlers.
constexpr int kFirstPriceLine = 4;
constexpr int kSettlerLine = kFirstPriceLine + rules::kResourceCount;
constexpr const char* kSettlerIcon = "booty.png";

engine::Color shortfall(bool covered) { return covered ? ui::kDarkBrown : ui::kShortfallRed; }

}  // namespace

std::unique_ptr<FoundVillageDialog> FoundVillageDialog::createDialog(int x, int y) {
    auto dialog = std::make_unique<FoundVillageDialog>();
    dialog->x = x;
    dialog->y = y;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool FoundVillageDialog::init() {
    if (!initWithTitle("Found New Village")) return false;
    const int village = GameManager::getInstance()->getVillageId();
    const Village home = VillageModel::getVillage(village);
    // The order has to match the numbering of rules::Resource, since the loop below uses one index
    // for both the stock and the icon.
    const std::array<double, rules::kResourceCount> stock{home.wood, home.stone, home.iron, home.crop};
    const int settlers = ownSettlers(village);

    addLine("New village", 0, ui::kDarkBrown);
    addLine("X: " + int2str(x), 1, ui::kDarkBrown);
    addLine("Y: " + int2str(y), 2, ui::kDarkBrown);
    addLine("To found new village, you need:", 3, ui::kDarkBrown);
    // Each resource is judged alone: with 800 wood and 700 stone against a cost of 750, only the
    // stone line turns red.
    for (int resource = 0; resource < rules::kResourceCount; ++resource) {
        const int line = kFirstPriceLine + resource;
        addLine(int2str(rules::kFoundingCost), line, shortfall(rules::coversFoundingCost(stock[resource])));
        addIcon(ui::kResourceIcons[resource], line);
    }
    addLine(int2str(rules::kSettlersToFound), kSettlerLine,
            shortfall(rules::enoughSettlersToFound(settlers)));
    addIcon(kSettlerIcon, kSettlerLine);

    // One message serves for missing resources and missing settlers alike.
    if (rules::canFound(stock, settlers)) {
        // The buttons are pushed one by one because a unique_ptr cannot be copied out of an
        // initializer list.
        std::vector<std::unique_ptr<engine::MenuItem>> buttons;
        buttons.push_back(GameUtilities::createButton(
            "Found it!", [this](engine::Node* sender) { foundNewVillage(sender); },
            Vec2(centerX + 168, centerY - 262)));
        ui::addActions(*this, std::move(buttons));
    } else {
        ui::addMessage(*this, "You do not have enough resources!", ui::kFigureFont, ui::kBlack);
    }
    return true;
}

int FoundVillageDialog::ownSettlers(int village) {
    int count = 0;
    for (const Army& army : ArmyModel::getOutsideArmy(village, village)) {
        // Settlers may be spread over several records: records of 2 and 1 give 3. Without a
        // matching record the count stays 0.
        if (army.unit == rules::kSettlerUnit) count += army.count;
    }
    return count;
}

// The busy state takes the button away before the order goes out, so that
// a second tap finds nothing to press.
void FoundVillageDialog::foundNewVillage(engine::Node*) {
    ServerSide::getInstance()->foundVillageAt(GameManager::getInstance()->getVillageId(), x, y,
                                              startAction());
}

Vec2 FoundVillageDialog::lineStart(int line) const {
    const int x0 = static_cast<int>(frameLeft + kLeftMargin);
    const int y0 = static_cast<int>(frameTop - kFirstLineBelowTop);
    return Vec2(static_cast<float>(x0), static_cast<float>(y0) - kLineStep * static_cast<float>(line));
}

engine::Label* FoundVillageDialog::addLine(const std::string& text, int line, engine::Color color) {
    return ui::addText(*this, text, ui::TextStyle{ui::kFigureFont, kTextSize, color}, lineStart(line),
                       ui::kTextZ, Vec2(0, 0.5f));
}

void FoundVillageDialog::addIcon(const std::string& frame, int line) {
    const Vec2 start = lineStart(line);
    // The icon shares the figure's height and left-middle anchor, so the two line up. Its offset
    // is fixed and does not follow the width of the figure.
    ui::addPicture(*this, frame, Vec2(start.x + kIconOffset, start.y), ui::kTextZ, Vec2(0, 0.5f));
}
