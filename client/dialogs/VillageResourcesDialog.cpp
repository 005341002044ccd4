#include "dialogs/VillageResourcesDialog.h"

#include <algorithm>
#include <cstdint>

#include "app/GameManager.h"
#include "engine/ProgressBar.h"
#include "rules/Economy.h"
#include "rules/Saturate.h"
#include "store/VillageModel.h"
#include "store/VillageProduction.h"
#include "ui/Look.h"
#include "ui/TableCell.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

using engine::Vec2;

namespace {

// Shared by the captions and the resource rows; addItem changes the colour in its own copy.
const ui::TextStyle kRowText{ui::kTitleFont, 26, ui::kDarkBrown};

// The stock as a whole number; a damaged store value saturates.
int whole(float stock) { return rules::saturate(static_cast<double>(stock)); }

// How full the store is, in per cent. In floating point, because an int
// product of a large stock and 100 overflows.
float fillPercent(int amount, int capacity) {
    // The capacity must be at least 1, which addItem checks before calling. A stock of 900 in a
    // store of 1200 gives 75, while 1500 in the same store gives 125 and is held at 100.
    double percent = static_cast<double>(amount) * 100.0 / capacity;
    return static_cast<float>(std::clamp(percent, 0.0, 100.0));
}

}  // namespace

std::unique_ptr<VillageResourcesDialog> VillageResourcesDialog::createDialog() {
    auto dialog = std::make_unique<VillageResourcesDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

// The production a boost raises is shown raised while the boost runs, as
// the server then produces it.
VillageResourcesDialog::Figures VillageResourcesDialog::figuresOf(int village) {
    const VillageProduction production = VillageProduction::of(village);
    GameManager* game = GameManager::getInstance();
    const int64_t boostEnds[rules::kResourceCount] = {game->getWoodProd(), game->getStoneProd(),
                                                      game->getIronProd(), game->getCropProd()};
    const int64_t now = Session::serverNow();
    // Per hour of the world: the server multiplies every rate by its speed.
    // The balance is made of the scaled figures, so that the rows shown
    // add up.
    const double speed = Session::worldSpeed();
    Figures figures;
    for (int resource = 0; resource < rules::kResourceCount; ++resource)
        figures.production[resource] = production.fieldsPerHour(resource, speed, boostEnds[resource] > now);
    figures.army = production.armyPerHour(speed);
    figures.population = production.populationPerHour(speed);
    figures.netCrop = rules::saturate(static_cast<int64_t>(figures.production[rules::kCrop]) - figures.army -
                                      figures.population);
    return figures;
}

bool VillageResourcesDialog::init() {
    if (!initWithTitle("Village's Resources")) return false;
    Village village = VillageModel::getVillage(GameManager::getInstance()->getVillageId());
    Figures figures = figuresOf(village.ident);

    ui::addText(*this, "Production / hour", kRowText, Vec2(frameLeft + 25, frameTop - 96), ui::kTextZ);
    ui::addText(*this, "Capacity", kRowText, Vec2(frameLeft + 500, frameTop - 96), ui::kTextZ, Vec2(1, 0));

    addItem(ui::kResourceIcons[rules::kWood], figures.production[rules::kWood], whole(village.wood),
            village.stores, 1);
    addItem(ui::kResourceIcons[rules::kStone], figures.production[rules::kStone], whole(village.stone),
            village.stores, 2);
    addItem(ui::kResourceIcons[rules::kIron], figures.production[rules::kIron], whole(village.iron),
            village.stores, 3);
    // Crop shows the net figure, where the three rows above show plain production, and is measured
    // against the granaries instead of the stores.
    addItem(ui::kResourceIcons[rules::kCrop], figures.netCrop, whole(village.crop), village.granaries, 4);

    // How the net crop comes about. The army's share is shown as what it
    // takes away, with its minus sign.
    struct Balance {
        float belowTop;
        int style;
        const char* icon;
        const char* title;
        int64_t figure;
    };
    // Each cell is 62 high and placed by its bottom edge, so belowTop grows in steps of 62. The
    // first cell reaches from 408 up to 346, the offset at which resource row 4 places its
    // background (66 + 62 * 4 + 32).
    const Balance rows[] = {
        {408, 6, "crop.png", "Crop production", figures.production[rules::kCrop]},
        {470, 7, "defence.png", "Army Consumption", -static_cast<int64_t>(figures.army)},
        {532, 8, "person.png", "Population Consumption", figures.population},
    };
    for (const Balance& row : rows) {
        auto cell = TableCell::create(engine::Size(518, 62), row.style);
        cell->setIcon(row.icon);
        cell->setTitle(row.title);
        cell->setInfo(int2str(row.figure));
        auto node = cell->render();
        node->setAnchor(Vec2(0, 0));
        node->setPosition(frameLeft + 1, frameTop - row.belowTop);
        addChild(std::move(node), ui::kTextZ);
    }
    return true;
}

void VillageResourcesDialog::addItem(const std::string& icon, int production, int amount, int capacity,
                                     int row) {
    const float x = frameLeft + 25;
    // The row's centre line, 128 below the frame's top for row 1 and 314 for row 4.
    const float y = frameTop - 66 - 62 * static_cast<float>(row);
    const std::string background = row % 2 != 0 ? "sback2.png" : "sback1.png";
    ui::addPicture(*this, background, Vec2(x - 24, y - 32), ui::kPictureZ);
    // The figures take the colour that reads on their row.
    ui::TextStyle text = kRowText;
    text.color = TableCell::textColorOn(background);
    ui::addPicture(*this, icon, Vec2(x, y), ui::kContentZ, Vec2(0.5f, 0.5f));
    ui::addText(*this, int2str(production), text, Vec2(x + 30, y), ui::kTextZ, Vec2(0, 0.5f));
    // Without room there is nothing to fill.
    if (capacity < 1) return;
    ui::addText(*this, int2str(capacity), text, Vec2(x + 480, y), ui::kTextZ, Vec2(1, 0.5f));
    ui::addPicture(*this, "bar1.png", Vec2(centerX, y), ui::kPictureZ, Vec2(0.5f, 0.5f));
    auto bar = engine::ProgressBar::create("bar2.png");
    bar->setPosition(centerX, y);
    // The stock shows only as the length of this bar; the row prints no figure for it.
    bar->setPercent(fillPercent(amount, capacity));
    addChild(std::move(bar), ui::kTextZ);
}
