/*
 * Turns the texts, pictures and callback set on a cell into a plain node for a list. Rendering
 * works inwards from both ends: the icon and the right-hand mark or button report how much width
 * they use, and the texts are placed beside them. The style's parity picks both the background
 * picture and the text colour, so the two must be changed together. Empty fields add nothing,
 * which lets one class serve many row layouts.
 */
#include "ui/TableCell.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "ui/Labels.h"
#include "ui/Look.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr float kMargin = 10;
constexpr float kTextSize = 26;
constexpr float kDetailSize = 22;

// One row size with its pair of backgrounds. The even picture is the dark one and takes cream
// text; isDarkRow and styleColor both rely on this.
struct RowArt {
    Size size;
    const char* odd;
    const char* even;
};

// The rows the screens make; a height of 30 is a bare row.
constexpr RowArt kRowArt[] = {
    {{518, 62}, "sback1.png", "sback2.png"},
    {{518, 94}, "back1.png", "back2.png"},
    {{768, 64}, "wback1.png", "wback2.png"},
    {{768, 94}, "wback1b.png", "wback2b.png"},
};

// Adds a text at z-order 1; an empty text adds nothing.
engine::Label* addText(engine::Node& row, const std::string& text, float fontSize, engine::Color color,
                       Vec2 anchor, Vec2 position) {
    if (text.empty()) return nullptr;
    auto label = engine::Label::create(text, ui::kTitleFont, fontSize);
    label->setTextColor(color);
    label->setAnchor(anchor);
    label->setPosition(position);
    return row.addChild(std::move(label), 1);
}

}  // namespace

// Needs an exact match of width and height: 518 x 62 with an odd style gives "sback1.png", while
// 518 x 63 gives an empty name and a warning. An empty result means that the row has no
// background.
std::string TableCell::backgroundFrame(Size size, int style) {
    // Bare rows are meant to have no picture, so they return before the warning, whatever their
    // width.
    if (size.height == 30) return "";
    for (const RowArt& art : kRowArt) {
        if (art.size == size) return isOdd(style) ? art.odd : art.even;
    }
    engine::logOnce(engine::LogLevel::Warning, "ui",
                    "no row background for " + std::to_string(static_cast<int>(size.width)) + " x " +
                        std::to_string(static_cast<int>(size.height)));
    return "";
}

// The caption stands at the left margin and the value in the first fixed column, at x 300. The
// cell is only a temporary builder; the returned node does not need it.
std::unique_ptr<engine::Node> TableCell::captionRow(const std::string& caption, const std::string& value,
                                                    int style) {
    TableCell cell(Size(518, 62), style);
    cell.setContent(caption);
    cell.setContent2(value);
    return cell.render();
}

// Recognises a dark row by its picture's name, for callers that have the frame but not the style.
// Any name outside the table, the empty one included, counts as light and so gets dark text.
bool TableCell::isDarkRow(const std::string& frame) {
    for (const RowArt& art : kRowArt) {
        if (frame == art.even) return true;
    }
    return false;
}

engine::Color TableCell::textColorOn(const std::string& frame) {
    return isDarkRow(frame) ? ui::kCream : ui::kDarkBrown;
}

engine::Color TableCell::styleColor(int style) { return isOdd(style) ? ui::kDarkBrown : ui::kCream; }

// Fully transparent black stands for "no colour set", so the detail then follows the style's text
// colour.
engine::Color TableCell::detailColor() const {
    return detailColor_ == engine::Color(0, 0, 0, 0) ? styleColor(style_) : detailColor_;
}

// Each end is measured before its texts are placed. In a 518 x 62 row with an icon and a
// disclosure button, the left texts start at 62 + 10 = 72 and the right ones end at 518 - 10 - 72
// = 436. The background can come last because its z-order of 0 keeps it beneath everything else,
// which sits at 1.
std::unique_ptr<engine::Node> TableCell::render() const {
    auto row = engine::Node::create();
    row->setContentSize(size_);
    float textX = addIcon(*row) + kMargin;
    addLeftTexts(*row, textX);
    float rightX = size_.width - kMargin - addRightEnd(*row);
    addRightTexts(*row, rightX);
    addBackground(*row);
    return row;
}

// Returns the width used. The icon is centred in a square as wide as the row is high, so without
// an icon the texts move back to the margin.
float TableCell::addIcon(engine::Node& row) const {
    if (icon_.empty()) return 0;
    float h = size_.height;
    auto icon = engine::Sprite::createWithFrame(icon_);
    icon->setAnchor(Vec2(0.5f, 0.5f));
    icon->setPosition(h / 2, h / 2);
    row.addChild(std::move(icon), 1);
    return h;
}

void TableCell::addLeftTexts(engine::Node& row, float textX) const {
    float h = size_.height;
    engine::Color color = styleColor(style_);
    // The title hangs from the top margin and the detail stands on the bottom one, while the
    // content is centred vertically. Title with detail, or content alone, are the combinations
    // that do not share space.
    addText(row, title_, kTextSize, color, Vec2(0, 1), Vec2(textX, h - kMargin));
    addText(row, detail_, kDetailSize, detailColor(), Vec2(0, 0), Vec2(textX, kMargin));
    addText(row, content_, kTextSize, color, Vec2(0, 0.5f), Vec2(textX, h / 2));
    const std::string* columns[] = {&content2_, &content3_, &content4_, &content5_};
    float columnX = 300;
    for (const std::string* column : columns) {
        addText(row, *column, kTextSize, color, Vec2(0, 0.5f), Vec2(columnX, h / 2));
        // The position advances even past an empty column, so a missing value does not shift the
        // later ones and columns stay aligned between rows.
        columnX += 100;
    }
}

// Returns the width that the right-hand texts must leave free. Mark and button share the same
// centre, so their widths are not added: in a row 94 high a mark gives 94, and a button gives 104
// with or without a mark.
float TableCell::addRightEnd(engine::Node& row) const {
    float w = size_.width, h = size_.height;
    float indent = 0;
    if (!mark_.empty()) {
        auto mark = engine::Sprite::createWithFrame(mark_);
        mark->setAnchor(Vec2(0.5f, 0.5f));
        mark->setPosition(w - h / 2, h / 2);
        row.addChild(std::move(mark), 1);
        indent = h;
    }
    if (disclosureCallback_) {
        auto button = engine::MenuItem::create("btn.png", "", "", disclosureCallback_);
        button->setAnchor(Vec2(0.5f, 0.5f));
        button->setPosition(w - h / 2, h / 2);
        button->setTag(buttonTag_);
        auto menu = engine::Menu::create(std::move(button));
        menu->setPosition(0, 0);
        row.addChild(std::move(menu), 1);
        indent = h + kMargin;
    }
    return indent;
}

void TableCell::addRightTexts(engine::Node& row, float rightX) const {
    float h = size_.height;
    engine::Color color = styleColor(style_);
    engine::Label* info = addText(row, info_, kTextSize, color, Vec2(1, 0.5f), Vec2(rightX, h / 2));
    // addText returns null for an empty text, so the pointer is checked before tagging. The tag
    // lets a caller find this label in the finished row and update it.
    if (info && infoTag_ != 0) info->setTag(infoTag_);
    addText(row, title2_, kTextSize, color, Vec2(1, 1), Vec2(rightX, h - kMargin));
    addText(row, detail2_, kDetailSize, detailColor(), Vec2(1, 0), Vec2(rightX, kMargin));
}

void TableCell::addBackground(engine::Node& row) const {
    std::string frame = backgroundFrame(size_, style_);
    if (frame.empty()) return;
    auto background = engine::Sprite::createWithFrame(frame);
    background->setAnchor(Vec2(0, 0));
    background->setPosition(1, 0);
    row.addChild(std::move(background), 0);
}

std::unique_ptr<engine::MenuItem> TableCell::buttonCell(const std::string& text,
                                                        engine::MenuItem::Callback callback, Vec2 position,
                                                        int style) {
    bool odd = isOdd(style);
    auto item = engine::MenuItem::create(odd ? "sback2.png" : "sback1.png", odd ? "sback1.png" : "sback2.png",
                                         "", std::move(callback));
    item->setPosition(position);
    // The caption is placed in the item's own space, so it is centred on the picture wherever the
    // button stands.
    Size picture = item->contentSize();
    Vec2 centre(picture.width / 2, picture.height / 2);
    item->addChild(odd ? createDarkLabel(text, kTextSize, centre)
                       : createLightLabel(text, kTextSize, centre));
    return item;
}
