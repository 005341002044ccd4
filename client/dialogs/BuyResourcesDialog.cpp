#include "dialogs/BuyResourcesDialog.h"

#include <array>
#include <iterator>

#include "app/GameManager.h"
#include "engine/Label.h"
#include "net/ServerSide.h"
#include "rules/Economy.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

constexpr int kPackageCount = static_cast<int>(std::size(rules::kPackages)) * rules::kResourceCount;

// Every package size of the rules in each resource, smallest first and in
// resource order within a size: tags 1 to 4 are the smallest packages of
// wood, stone, iron and crop.
constexpr std::array<BuyResourcesDialog::Package, kPackageCount> makePackages() {
    std::array<BuyResourcesDialog::Package, kPackageCount> packages{};
    int tag = 1;
    for (const rules::ResourcePackage& size : rules::kPackages) {
        for (int resource = 0; resource < rules::kResourceCount; ++resource, ++tag)
            packages[tag - 1] = {tag, resource, size.amount};
    }
    return packages;
}
constexpr auto kTable = makePackages();

// The buttons stand two abreast, 180 points a line, the first line's top
// at 1430 of a 1450-point content seen through a 536-point view.
constexpr float kContentWidth = 520;
constexpr float kContentHeight = 1450;
constexpr float kViewHeight = 536;

Vec2 placeOf(int tag) {
    int index = tag - 1;
    return Vec2(index % 2 == 0 ? 14.0f : 264.0f, 1430.0f - 180.0f * static_cast<float>(index / 2));
}

}  // namespace

std::unique_ptr<BuyResourcesDialog> BuyResourcesDialog::createDialog() {
    auto dialog = std::make_unique<BuyResourcesDialog>();

    if (!dialog->init()) return nullptr;
    return dialog;
}

bool BuyResourcesDialog::init() {
    if (!initWithTitle("Buy Resources")) return false;
    // The menu of all packages is the list's content; the smallest
    // packages show first, at the top.
    auto menu = engine::Menu::create();
    menu_ = menu.get();
    for (const Package& package : kTable) {
        Vec2 at = placeOf(package.tag);
        addItem(int2str(package.amount), ui::kResourceIcons[package.resource],
                int2str(rules::packageGold(package.amount)), at.x, at.y, package.tag);
    }
    menu->setContentSize(engine::Size(kContentWidth, kContentHeight));
    auto view = engine::ScrollView::create(engine::Size(kContentWidth, kViewHeight), std::move(menu));
    view->setAnchor(Vec2(0, 0));
    view->setPosition(frameLeft, frameTop - 594);
    view->setDirection(engine::ScrollView::Direction::Vertical);
    view->setBounceable(false);
    view->setContentOffset(Vec2(0, kViewHeight - kContentHeight));
    scrollView = addChild(std::move(view), ui::kTextZ);
    return true;
}

const BuyResourcesDialog::Package* BuyResourcesDialog::packageOf(int tag) {
    return tag >= 1 && tag <= kPackageCount ? &kTable[tag - 1] : nullptr;
}

void BuyResourcesDialog::addItem(const std::string& amount, const std::string& icon, const std::string& gold,
                                 float x, float y, int tag) {
    if (!menu_) return;
    auto item = engine::MenuItem::create("RectangleButton.png", "RectangleButton.png", "",
                                         [this](engine::Node* sender) { buyResources(sender); });
    item->setAnchor(Vec2(0, 1));
    item->setPosition(x, y);
    item->setTag(tag);

    // Each figure is centred a little left of the middle, its picture just
    // right of it.
    const engine::Size size = item->contentSize();
    const ui::TextStyle style{ui::kTitleFont, 30, ui::kDarkBrown};
    const Vec2 centre(0.5f, 0.5f), leftMiddle(0, 0.5f);
    auto addFigure = [&](const std::string& text, const std::string& picture, float figureY) {
        engine::Label* label =
            ui::addText(*item, text, style, Vec2(size.width / 2 - 15, figureY), ui::kContentZ, centre);
        ui::addPicture(*item, picture, Vec2(size.width / 2 + label->contentSize().width / 2, figureY),
                       ui::kContentZ, leftMiddle);
    };
    addFigure(amount, icon, size.height * 3 / 4);
    addFigure(gold, gold == "1" ? "a_gold.png" : "gold.png", size.height / 3.5f);

    items.push_back(menu_->addItem(std::move(item)));
}

void BuyResourcesDialog::buyResources(engine::Node* sender) {
    const Package* package = sender ? packageOf(sender->tag()) : nullptr;
    if (!package) return;
    ServerSide::getInstance()->buyResources(GameManager::getInstance()->getVillageId(),
                                            std::string(rules::resourceName(package->resource)),
                                            package->amount, sendOrder());
}
