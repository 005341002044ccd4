#pragma once
// The builder of one list row, so that every list of the game has one look:
// rows of fixed sizes on alternating light and dark backgrounds, dark-brown
// text on the light ones and cream text on the dark ones. A screen makes a
// cell, sets the parts it needs (each one left empty draws nothing), and
// adds the node that render() returns; the cell itself is never shown.
//
// Parts and where they go (h is the row's height, w its width):
//   icon            left, centred in an h x h square; the texts move right by h
//   title / detail  top left / bottom left (detail small)
//   content         middle left; content2..content5 are columns at x = 300,
//                   400, 500 and 600
//   title2/detail2  top right / bottom right (detail2 small)
//   info            middle right, optionally tagged for later updates
//   mark            a picture at the right end, in an h x h square
//   disclosure      a button at the right end ("btn.png"), tagged so that its
//                   callback knows the row; it shares its place with the mark
//
// Every text keeps to its own room and is cut with an ellipsis where it
// would run into the next (texts come from players and the server): the
// texts at the right end are drawn whole up to half the row, and the left
// ones take what is left of their line, a column up to the next column.
// The title and the detail also end before the info where they share some
// of its height (a date on two lines, a countdown in a short row). A figure
// is never cut, since a cut figure reads as another one: it is set smaller
// until it fits its room.
//
// Row sizes and backgrounds (odd style light, even style dark): 518 x 30
// none, 518 x 62 "sback", 518 x 94 "back", 768 x 64 "wback", 768 x 94
// "wback..b". Other sizes get no background.

#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"

class TableCell {
  public:
    TableCell(engine::Size size, int style) : style_(style), size_(size) {}
    static std::unique_ptr<TableCell> create(engine::Size size, int style) {
        return std::make_unique<TableCell>(size, style);
    }

    void setTitle(std::string text) { title_ = std::move(text); }
    void setDetail(std::string text) { detail_ = std::move(text); }
    // A detail in its own colour instead of the style's (both details).
    void setDetail(std::string text, engine::Color color) {
        detail_ = std::move(text);
        detailColor_ = color;
    }
    void setTitle2(std::string text) { title2_ = std::move(text); }
    void setDetail2(std::string text) { detail2_ = std::move(text); }
    void setContent(std::string text) { content_ = std::move(text); }
    void setContent2(std::string text) { content2_ = std::move(text); }
    void setContent3(std::string text) { content3_ = std::move(text); }
    void setContent4(std::string text) { content4_ = std::move(text); }
    void setContent5(std::string text) { content5_ = std::move(text); }
    // Sprite-frame names.
    void setIcon(std::string frame) { icon_ = std::move(frame); }
    void setMark(std::string frame) { mark_ = std::move(frame); }
    // Without a tag the info label is untagged, whatever an earlier call set.
    void setInfo(std::string text) { setInfo(std::move(text), 0); }
    void setInfo(std::string text, int tag) {
        info_ = std::move(text);
        infoTag_ = tag;
    }
    void setDisclosureCallback(engine::MenuItem::Callback callback, int tag) {
        disclosureCallback_ = std::move(callback);
        buttonTag_ = tag;
    }

    // A new node of the row's size holding the row.
    std::unique_ptr<engine::Node> render() const;

    // A short row (518 x 62) of a card: content = the caption, content2 =
    // its value, the style as given.
    static std::unique_ptr<engine::Node> captionRow(const std::string& caption, const std::string& value,
                                                    int style);

    // A short row (518 x 62) that is a button: odd styles show the dark
    // picture with a dark caption and press to the light one, even styles
    // the other way round.
    static std::unique_ptr<engine::MenuItem> buttonCell(const std::string& text,
                                                        engine::MenuItem::Callback callback,
                                                        engine::Vec2 position, int style);

    // The background frame for a row of that size and style; "" for none.
    static std::string backgroundFrame(engine::Size size, int style);
    static bool isOdd(int style) { return style % 2 != 0; }
    // Whether a row background frame is one of the dark ones (the even
    // styles' art), and the text colour that reads on it: cream on the
    // dark rows, dark brown on every other background.
    static bool isDarkRow(const std::string& frame);
    static engine::Color textColorOn(const std::string& frame);
    // Dark brown on the light (odd) rows, cream on the dark ones.
    static engine::Color styleColor(int style);

  private:
    // The room the left and right ends take before the texts start.
    float addIcon(engine::Node& row) const;
    float addRightEnd(engine::Node& row) const;
    float rightEndIndent() const;
    // The texts of the middle line, the content and the columns, and where
    // each begins.
    struct MiddleLine {
        const std::string* texts[5];
        float starts[5];
    };
    MiddleLine middleLine(float textX) const;
    // The texts at the right end, made first so that the left ones know
    // their room, and added after them.
    struct RightTexts {
        std::unique_ptr<engine::Label> info, title2, detail2;
    };
    RightTexts makeRightTexts(float textX, float rightX) const;
    void addLeftTexts(engine::Node& row, float textX, float rightX, const RightTexts& right) const;
    void addRightTexts(engine::Node& row, RightTexts right) const;
    void addBackground(engine::Node& row) const;
    engine::Color detailColor() const;

    int style_;
    int infoTag_ = 0;
    int buttonTag_ = 0;
    engine::Size size_;
    engine::MenuItem::Callback disclosureCallback_;
    engine::Color detailColor_{0, 0, 0, 0};
    std::string icon_;
    std::string title_;
    std::string detail_;
    std::string title2_;
    std::string detail2_;
    std::string content_;
    std::string info_;
    std::string mark_;
    std::string content2_;
    std::string content3_;
    std::string content4_;
    std::string content5_;
};
