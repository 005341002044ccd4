#pragma once
// A line or block of TrueType text. The text is rendered once into a
// texture (white, so that colour changes cost nothing) and rendered again
// only when the text, font, size, outline width, wrap width, longest width
// or alignment changes. The content size is the rendered text's size, or
// the given dimensions where they are set.
//
// A label with a longest width (setMaxWidth) that does not wrap shows a text
// too wide for it cut after as many whole characters as fit, followed by an
// ellipsis: a name of any length keeps clear of its neighbours.
//
// Letters the font lacks (another script, emoji) are drawn in a system font
// that has them, and right-to-left text reads right to left (TextLayout). text() and
// what the automation reads stay the whole text; shownText() is what is
// drawn.

#include <memory>
#include <string>

#include "engine/Node.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Texture;

enum class TextAlign { Left, Center, Right };

class Label : public Node {
  public:
    Label();
    // dimensions: a width above 0 wraps the text at that width; a height
    // above 0 fixes the label's height.
    static std::unique_ptr<Label> create(const std::string& text, const std::string& fontFile, float fontSize,
                                         Size dimensions = {}, TextAlign align = TextAlign::Left);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setFont(const std::string& fontFile, float fontSize);
    const std::string& fontFile() const { return fontFile_; }
    float fontSize() const { return fontSize_; }
    void setTextColor(Color color) { setDrawn(color_, color); }
    Color textColor() const { return color_; }
    void enableOutline(Color color, int width);
    Color outlineColor() const { return outlineColor_; }
    int outlineWidth() const { return outlineWidth_; }
    void setDimensions(Size dimensions);
    Size dimensions() const { return dimensions_; }
    void setAlignment(TextAlign align);
    TextAlign alignment() const { return align_; }
    // The widest the text may be drawn, outline included; 0 for no limit.
    void setMaxWidth(float width);
    float maxWidth() const { return maxWidth_; }
    // The text as drawn: the whole text, or its cut with the ellipsis.
    const std::string& shownText() const { return shown_; }
    // How many of its characters no font on the system has (each drawn as
    // the font's empty box); 0 for a text every letter of which is drawn.
    int missingGlyphs() const;

    // How many times the text has been rendered (the cache is observable).
    int renderCount() const { return renderCount_; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    void inspect(NodeInspection& out) const override;

  protected:
    bool drawsContent() const override { return fill_ != nullptr; }

  private:
    void refresh();
    void placeLayers();
    // The text cut to the longest width, or the whole text.
    std::string fitted(TTF_Font* font) const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Color color_;
    Color outlineColor_{0, 0, 0, 255};
    int outlineWidth_ = 0;
    Size dimensions_;
    TextAlign align_ = TextAlign::Left;
    float maxWidth_ = 0;
    std::string shown_;
    bool building_ = false;
    int renderCount_ = 0;
    std::shared_ptr<Texture> fill_;
    std::shared_ptr<Texture> outline_;
    Rect fillBox_;  // where each layer lies in the label, node space
    Rect outlineBox_;
};

}  // namespace engine
