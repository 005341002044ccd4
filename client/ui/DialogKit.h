#pragma once
// The pieces that the game's dialogs lay out again and again, so that a new
// dialog is its own content and nothing more:
//
//   DialogFrame        the frame's geometry: W, H, L, T, the centre, y0
//   Amounts            wood, stone, iron and crop, and whether a stock covers a cost
//   addText, addPicture  a label or an atlas picture at a point, anchor and z-order
//   addCostRow         the four resource icons with their figures, red where the stock falls short
//   addTimeRow         the clock icon with a duration
//   addIconFigure      one icon with one figure beside it
//   addMessage         the one message line under a dialog's content
//   addActions, actionPosition   the action buttons (tag 150) and where they go
//   unitIcon, unitPicture  a unit type's small and big pictures
//   addWritingForm     the captioned one-line and tall inputs of a dialog that writes
//   levelText          "<name> level <two-wide level>"
//   replaceDialog      puts a new dialog in the place of the current one
//
// Every piece adds to the dialog it is given and returns what it added, so
// that a dialog can keep a pointer to a figure it changes later.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/Look.h"

namespace ui {

// The geometry every dialog frame shares, read from the visible area: the
// frame is 520 × 600 points, centred. W and H are the visible size, L and T
// the frame's left and top edges. Dialogs that count their rows down from
// a first line take y0(offset): T − offset, truncated to a whole number.
struct DialogFrame {
    static constexpr float kWidth = 520;
    static constexpr float kHeight = 600;

    float W = 0;
    float H = 0;
    float L = 0;
    float T = 0;
    float centerX = 0;
    float centerY = 0;

    static DialogFrame visible();
    int y0(float belowTop) const { return static_cast<int>(T - belowTop); }
    // Whether the point lies within the frame or on its border.
    bool contains(engine::Vec2 point) const;
};

// The dialogs' shortfall colour, and the plain black of a few messages.
inline constexpr engine::Color kShortfallRed{200, 0, 0, 255};
inline constexpr engine::Color kBlack{0, 0, 0, 255};
// Requirement lines that hold and that do not.
inline constexpr engine::Color kMetGreen{0, 200, 0, 255};

// Wood, stone, iron and crop, in that order, as every resource list is.
using Amounts = std::array<int, 4>;
inline constexpr const char* kResourceIcons[4] = {"wood.png", "stone.png", "iron.png", "crop.png"};

// Whether every cost is at most the stock of its resource.
bool affords(const Amounts& costs, const Amounts& stock);

struct TextStyle {
    const char* font = kFigureFont;
    float size = 22;
    engine::Color color = kDarkBrown;
};

// A label with the style, at the position with the anchor (bottom left by
// default), at the z-order; `box` wraps the text when its width is set.
engine::Label* addText(engine::Node& dialog, const std::string& text, const TextStyle& style,
                       engine::Vec2 position, int z = kContentZ, engine::Vec2 anchor = engine::Vec2(0, 0),
                       engine::Size box = {});
// An atlas picture; an unknown frame adds a sprite that draws nothing.
engine::Sprite* addPicture(engine::Node& dialog, const std::string& frame, engine::Vec2 position,
                           int z = kContentZ, engine::Vec2 anchor = engine::Vec2(0, 0));

// The four resources in a row from `firstIcon` on, `step` points apart:
// each icon (anchor bottom left) and, 40 points right of it and 2 up, its
// cost, dark when the stock covers it and red when not. A cost of many
// digits is set smaller to end a few points before the next icon.
struct CostRow {
    engine::Vec2 firstIcon;
    float step = 120;
    TextStyle style;
};
std::array<engine::Label*, 4> addCostRow(engine::Node& dialog, const Amounts& costs, const Amounts& stock,
                                         const CostRow& row);

// The clock icon at `clock` (anchor bottom left) and the duration as
// "h:mm:ss" 40 points right of it and 2 up.
engine::Label* addTimeRow(engine::Node& dialog, int64_t seconds, engine::Vec2 clock,
                          const TextStyle& style = {});

// An icon centred on `icon` and a figure whose anchor point is `figure`.
struct IconFigure {
    std::string icon;
    std::string figure;
    engine::Vec2 iconAt;
    engine::Vec2 figureAt;
    engine::Vec2 figureAnchor = engine::Vec2(0, 0.5f);
    TextStyle style;
};
engine::Label* addIconFigure(engine::Node& dialog, const IconFigure& row);

// The one message line of a dialog, size 26, centred under the content at
// (W / 2, H / 2 − 220) unless told otherwise, at the text z-order.
engine::Label* addMessage(engine::Node& dialog, const std::string& text, const char* font,
                          engine::Color color);
engine::Label* addMessage(engine::Node& dialog, const std::string& text, const char* font,
                          engine::Color color, engine::Vec2 position);

// The action buttons in one menu at the origin, tagged as the dialog's
// actions, at the text z-order; the busy state takes them away.
engine::Menu* addActions(engine::Node& dialog, std::vector<std::unique_ptr<engine::MenuItem>> buttons);
enum class ActionSide { Right, Left };
// (centre x ± 160, centre y − 252): the places of a dialog's two buttons.
engine::Vec2 actionPosition(ActionSide side);

// A unit type's atlas pictures: the small icon of lists and buttons, and
// the big picture of the unit dialogs.
std::string unitIcon(int unitType);
std::string unitPicture(int unitType);

// The inputs of a dialog that writes something (a letter, a post, an
// alliance), counted from the frame's top left corner (L, T): the first
// caption at (L + 40, T − 90) over a one-line box at (L + 30, T − 130), the
// second at (L + 40, T − 190) over a 460 × 300 box at (L + 30, T − 380);
// captions in the figures font, size 26, dark, at the text z-order, the
// boxes at the content z-order.
struct WritingForm {
    engine::Label* lineCaption = nullptr;
    engine::EditBox* line = nullptr;
    engine::Label* textCaption = nullptr;
    engine::EditBox* text = nullptr;
};
struct WritingFields {
    std::string lineCaption;
    std::string textCaption;
    int lineLength = 25;
    int textLength = 127;
    std::string line;  // what the boxes start with
    std::string text;
};
WritingForm addWritingForm(engine::Node& dialog, const WritingFields& fields);

// "<name> level <level, two wide>", as requirements are written.
std::string levelText(const std::string& name, int level);

// Adds `next` to the parent of `current` at the dialog z-order and removes
// `current`, which stays alive until the end of the frame (a button of
// `current` may call this). Without a parent nothing is added.
void replaceDialog(engine::Node& current, std::unique_ptr<engine::Node> next);

}  // namespace ui
