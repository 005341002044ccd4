/*
 * Builds the labels, pictures, menus and inputs that dialogs are made of. Each piece is created,
 * set up and then moved into the dialog, which owns it from there; the pointer handed back is only
 * for later changes. The composed rows go through addText and addPicture, so font, colour, anchor
 * and z-order are handled in one place. Fixed places are worked out from DialogFrame::visible(),
 * read anew on each call.
 */
#include "ui/DialogKit.h"

#include <cstdio>

#include "engine/Director.h"
#include "ui/Labels.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace ui {

// On a visible area of 640 × 960 the centre is (320, 480), which puts L at 60 and T at 780.
DialogFrame DialogFrame::visible() {
    engine::Size size = engine::Director::instance().visibleSize();
    DialogFrame frame;
    frame.W = size.width;
    frame.H = size.height;
    frame.centerX = size.width / 2;
    frame.centerY = size.height / 2;
    frame.L = frame.centerX - kWidth / 2;
    frame.T = frame.centerY + kHeight / 2;
    return frame;
}

// y grows upwards, so the bottom edge is T - kHeight. Only L and T are read:
// DialogLayer::isInsideFrame fills in just those two.
bool DialogFrame::contains(Vec2 point) const {
    return point.x >= L && point.x <= L + kWidth && point.y >= T - kHeight && point.y <= T;
}

// A cost equal to the stock is covered.
bool affords(const Amounts& costs, const Amounts& stock) {
    for (size_t i = 0; i < costs.size(); ++i) {
        if (costs[i] > stock[i]) return false;
    }
    return true;
}

engine::Label* addText(engine::Node& dialog, const std::string& text, const TextStyle& style, Vec2 position,
                       int z, Vec2 anchor, engine::Size box) {
    auto label = engine::Label::create(text, style.font, style.size, box);
    label->setTextColor(style.color);
    label->setAnchor(anchor);
    label->setPosition(position);
    return dialog.addChild(std::move(label), z);
}

engine::Sprite* addPicture(engine::Node& dialog, const std::string& frame, Vec2 position, int z,
                           Vec2 anchor) {
    auto sprite = engine::Sprite::createWithFrame(frame);
    sprite->setAnchor(anchor);
    sprite->setPosition(position);
    return dialog.addChild(std::move(sprite), z);
}

// A cost stands this far right of its icon and keeps this far from the
// next icon; a cost of many digits is set smaller to keep clear of it.
constexpr float kCostOffset = 40;
constexpr float kCostGap = 6;

std::array<engine::Label*, 4> addCostRow(engine::Node& dialog, const Amounts& costs, const Amounts& stock,
                                         const CostRow& row) {
    std::array<engine::Label*, 4> figures{};
    // The default step of 120 leaves 74 points for a figure; a step of 46 or less would leave
    // none.
    const float room = row.step - kCostOffset - kCostGap;
    for (size_t i = 0; i < costs.size(); ++i) {
        Vec2 icon(row.firstIcon.x + row.step * static_cast<float>(i), row.firstIcon.y);
        addPicture(dialog, kResourceIcons[i], icon);
        TextStyle style = row.style;
        // The same test as affords(), so some figure is red exactly when affords() is false for
        // these amounts.
        style.color = costs[i] <= stock[i] ? row.style.color : kShortfallRed;
        figures[i] = addText(dialog, int2str(costs[i]), style, Vec2(icon.x + kCostOffset, icon.y + 2));
        // Comes last, because the width to fit depends on the text and size the label already has.
        fitWidth(*figures[i], room);
    }
    return figures;
}

// The offsets equal those of a cost row, so a clock at the x of its first icon lines up both icon
// and figure.
engine::Label* addTimeRow(engine::Node& dialog, int64_t seconds, Vec2 clock, const TextStyle& style) {
    addPicture(dialog, "clock.png", clock);
    return addText(dialog, GameUtilities::FormatTimeInterval(seconds), style,
                   Vec2(clock.x + 40, clock.y + 2));
}

// The icon is centred on its point and the figure's default anchor is its left middle, so giving
// both the same y puts them on one line.
engine::Label* addIconFigure(engine::Node& dialog, const IconFigure& row) {
    addPicture(dialog, row.icon, row.iconAt, kContentZ, Vec2(0.5f, 0.5f));
    return addText(dialog, row.figure, row.style, row.figureAt, kTextZ, row.figureAnchor);
}

// H / 2 - 220 lies 80 points above the frame's bottom edge, which is at H / 2 - 300.
engine::Label* addMessage(engine::Node& dialog, const std::string& text, const char* font,
                          engine::Color color) {
    DialogFrame frame = DialogFrame::visible();
    return addMessage(dialog, text, font, color, Vec2(frame.W / 2, frame.H / 2 - 220));
}

engine::Label* addMessage(engine::Node& dialog, const std::string& text, const char* font,
                          engine::Color color, Vec2 position) {
    return addText(dialog, text, TextStyle{font, 26, color}, position, kTextZ, Vec2(0.5f, 0.5f));
}

// With the menu at the origin, button positions count in the dialog's own space, as
// actionPosition() gives them. DialogLayer::startAction finds the menu by kActionTag and detaches
// it whole, and endAction puts it back; an untagged menu would have its buttons stay live unless
// they carry the tag themselves.
engine::Menu* addActions(engine::Node& dialog, std::vector<std::unique_ptr<engine::MenuItem>> buttons) {
    auto menu = engine::Menu::create();
    for (auto& button : buttons) menu->addItem(std::move(button));
    menu->setPosition(0, 0);
    return dialog.addChild(std::move(menu), kTextZ, kActionTag);
}

// Each place is 100 points in from the frame's side edge and 48 above its bottom.
Vec2 actionPosition(ActionSide side) {
    DialogFrame frame = DialogFrame::visible();
    return Vec2(frame.centerX + (side == ActionSide::Right ? 160.0f : -160.0f), frame.centerY - 252);
}

std::string levelText(const std::string& name, int level) {
    std::string number = int2str(level);
    // Level 7 becomes " 7", while 10 and 100 stay as they are. The size check also keeps the
    // unsigned subtraction from wrapping on three digits.
    if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
    return name + " level " + number;
}

// Type 3 gives "u3s.png"; even the longest int needs 18 bytes with the closing zero, so 32
// suffice.
std::string unitIcon(int unitType) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "u%ds.png", unitType);
    return frame;
}

std::string unitPicture(int unitType) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "u%db.png", unitType);
    return frame;
}

WritingForm addWritingForm(engine::Node& dialog, const WritingFields& fields) {
    const DialogFrame f = DialogFrame::visible();
    const TextStyle caption{kFigureFont, 26, kDarkBrown};
    const engine::Vec2 leftMiddle(0, 0.5f);
    WritingForm form;
    form.lineCaption =
        addText(dialog, fields.lineCaption, caption, engine::Vec2(f.L + 40, f.T - 90), kTextZ, leftMiddle);
    form.line = dialog.addChild(GameUtilities::createInput(fields.line, engine::Vec2(f.L + 30, f.T - 130),
                                                           leftMiddle, fields.lineLength),
                                kContentZ);
    form.textCaption =
        addText(dialog, fields.textCaption, caption, engine::Vec2(f.L + 40, f.T - 190), kTextZ, leftMiddle);
    // The anchor is the left middle, so the 300-point-high box reaches from T - 230 down to T -
    // 530.
    form.text = dialog.addChild(GameUtilities::createTextArea(fields.text, engine::Vec2(f.L + 30, f.T - 380),
                                                              leftMiddle, fields.textLength),
                                kContentZ);
    return form;
}

// The parent is fetched first, as it is needed before `current` leaves it. A null `next` just
// closes `current`; without a parent, `next` is destroyed on return and `current` is left alone.
void replaceDialog(engine::Node& current, std::unique_ptr<engine::Node> next) {
    engine::Node* parent = current.parent();
    if (!parent) return;
    if (next) parent->addChild(std::move(next), kDialogZ);
    current.removeFromParent();
}

}  // namespace ui
