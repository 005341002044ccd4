#include "ui/TableCell.h"

#include <algorithm>
#include <iterator>
#include <string_view>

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

// The gap kept between two texts of one line.
constexpr float kGap = 12;
// The least room the last text of the middle line keeps beside the info.
constexpr float kShortestColumn = 40;

// A figure (a count, a points total, a countdown): digits with at most
// signs and separators between them. A figure cut short would read as
// another figure.
bool isFigure(const std::string& text) {
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (std::string_view("+-:.,/ ").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return digit;
}

// Keeps a text within `room`: a figure is set smaller until it fits,
// anything else is cut.
void fitText(engine::Label& label, float room) {
    room = std::max(room, 1.0f);
    if (!isFigure(label.text())) {
        label.setMaxWidth(room);
        return;
    }
    label.setMaxWidth(0);
    fitWidth(label, room);
}

// A text of a row, no wider than `room`; null for an empty text.
std::unique_ptr<engine::Label> makeText(const std::string& text, float fontSize, engine::Color color,
                                        Vec2 anchor, Vec2 position, float room) {
    if (text.empty()) return nullptr;
    auto label = engine::Label::create(text, ui::kTitleFont, fontSize);
    label->setTextColor(color);
    label->setAnchor(anchor);
    label->setPosition(position);
    fitText(*label, room);
    return label;
}

// A text of the top or the bottom line that shares some of its height with
// the info (a date on two lines, a countdown in a short row) ends before
// the info too.
std::unique_ptr<engine::Label> clearOfInfo(std::unique_ptr<engine::Label> text, const engine::Label* info,
                                           float end) {
    if (!text || !info) return text;
    engine::Rect mine = text->boundingBox();
    engine::Rect theirs = info->boundingBox();
    if (mine.minY() < theirs.maxY() && theirs.minY() < mine.maxY())
        fitText(*text, std::min(end, theirs.minX() - kGap) - text->position().x);
    return text;
}

// Adds a text at z-order 1; an empty text adds nothing.
engine::Label* addText(engine::Node& row, std::unique_ptr<engine::Label> label) {
    return label ? row.addChild(std::move(label), 1) : nullptr;
}

// What a text at the right end leaves of its line.
float widthOf(const std::unique_ptr<engine::Label>& label) {
    return label ? label->boundingBox().size.width + kGap : 0;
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

std::unique_ptr<engine::Node> TableCell::render() const {
    auto row = engine::Node::create();
    row->setContentSize(size_);
    float textX = addIcon(*row) + kMargin;
    float rightX = size_.width - kMargin - rightEndIndent();
    RightTexts right = makeRightTexts(textX, rightX);
    addLeftTexts(*row, textX, rightX, right);
    addRightEnd(*row);
    addRightTexts(*row, std::move(right));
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

void TableCell::addLeftTexts(engine::Node& row, float textX, float rightX, const RightTexts& right) const {
    float h = size_.height;
    engine::Color color = styleColor(style_);
    const float titleEnd = rightX - widthOf(right.title2);
    const float detailEnd = rightX - widthOf(right.detail2);
    addText(row, clearOfInfo(makeText(title_, kTextSize, color, Vec2(0, 1), Vec2(textX, h - kMargin),
                                      titleEnd - textX),
                             right.info.get(), titleEnd));
    addText(row, clearOfInfo(makeText(detail_, kDetailSize, detailColor(), Vec2(0, 0), Vec2(textX, kMargin),
                                      detailEnd - textX),
                             right.info.get(), detailEnd));
    // The middle line: the content, then the columns, each up to the next
    // one that is there, and none past the info.
    const MiddleLine middle = middleLine(textX);
    const float lineEnd = rightX - widthOf(right.info);
    for (size_t i = 0; i < std::size(middle.texts); ++i) {
        float end = lineEnd;
        for (size_t next = i + 1; next < std::size(middle.texts); ++next) {
            if (!middle.texts[next]->empty()) {
                end = std::min(end, middle.starts[next] - kGap);
                break;
            }
        }
        addText(row, makeText(*middle.texts[i], kTextSize, color, Vec2(0, 0.5f),
                              Vec2(middle.starts[i], h / 2), end - middle.starts[i]));
    }
}

TableCell::MiddleLine TableCell::middleLine(float textX) const {
    return {{&content_, &content2_, &content3_, &content4_, &content5_}, {textX, 300, 400, 500, 600}};
}

float TableCell::rightEndIndent() const {
    if (disclosureCallback_) return size_.height + kMargin;
    return mark_.empty() ? 0 : size_.height;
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

// The info shares the middle line with the content and the columns: it
// takes up to half the row, and leaves the last of them at least a few
// letters' room.
TableCell::RightTexts TableCell::makeRightTexts(float textX, float rightX) const {
    float h = size_.height;
    float room = (rightX - textX) / 2;
    float infoRoom = room;
    const MiddleLine middle = middleLine(textX);
    for (size_t i = 0; i < std::size(middle.texts); ++i) {
        if (!middle.texts[i]->empty())
            infoRoom = std::min(room, rightX - middle.starts[i] - kGap - kShortestColumn);
    }
    engine::Color color = styleColor(style_);
    RightTexts right;
    right.info = makeText(info_, kTextSize, color, Vec2(1, 0.5f), Vec2(rightX, h / 2), infoRoom);
    if (right.info && infoTag_ != 0) right.info->setTag(infoTag_);
    right.title2 = makeText(title2_, kTextSize, color, Vec2(1, 1), Vec2(rightX, h - kMargin), room);
    right.detail2 = makeText(detail2_, kDetailSize, detailColor(), Vec2(1, 0), Vec2(rightX, kMargin), room);
    return right;
}

void TableCell::addRightTexts(engine::Node& row, RightTexts right) const {
    addText(row, std::move(right.info));
    addText(row, std::move(right.title2));
    addText(row, std::move(right.detail2));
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
