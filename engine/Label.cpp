#include "engine/Label.h"

#include <SDL_ttf.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/FontCache.h"
#include "engine/Renderer.h"
#include "engine/TextLayout.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// Text that the font covers is drawn by the font library in one call; other
// text (letters the font lacks, right-to-left scripts) is laid out in runs.
std::shared_ptr<Texture> renderText(const std::string& file, int size, int outline, const std::string& text,
                                    int wrap, TextAlign align) {
    TTF_Font* font = FontCache::instance().font(file, size, outline);
    if (!font) return nullptr;
    if (!TextLayout::coveredBy(FontCache::instance().font(file, size), text)) {
        std::vector<std::string> lines = TextLayout::breakLines(file, size, text, wrap);
        return Texture::fromSurface(TextLayout::render(file, size, outline, lines, align));
    }
    if (wrap > 0 && outline > 0) wrap += 2 * outline;
    TTF_SetFontWrappedAlign(font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_LEFT);
    // A wrap length of 0 breaks lines only at line breaks.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    return Texture::fromSurface(surface);
}

// The width of a line of text in the font (and the fonts that have what it
// lacks), 0 when it cannot be measured.
int widthOf(TTF_Font* font, const std::string& file, int size, const std::string& text) {
    if (!TextLayout::coveredBy(font, text)) return TextLayout::width(file, size, text);
    int width = 0, height = 0;
    return TTF_SizeUTF8(font, text.c_str(), &width, &height) == 0 ? width : 0;
}

// Where each character of UTF-8 text begins, and the text's end.
std::vector<size_t> characterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    starts.push_back(text.size());
    return starts;
}

}  // namespace

Label::Label() { setAnchor(Vec2(0.5f, 0.5f)); }

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& fontFile, float fontSize,
                                     Size dimensions, TextAlign align) {
    auto label = std::make_unique<Label>();
    label->building_ = true;
    label->setFont(fontFile, fontSize);
    label->setDimensions(dimensions);
    label->setAlignment(align);
    label->text_ = text;
    label->building_ = false;
    label->refresh();
    return label;
}

void Label::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void Label::setFont(const std::string& fontFile, float fontSize) {
    if (fontFile == fontFile_ && fontSize == fontSize_) return;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    refresh();
}

void Label::enableOutline(Color color, int width) {
    setDrawn(outlineColor_, color);
    width = width > 0 ? width : 0;
    if (width == outlineWidth_) return;
    outlineWidth_ = width;
    refresh();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == dimensions_) return;
    bool wrapChanged = dimensions.width != dimensions_.width;
    dimensions_ = dimensions;
    // Only the wrap width shapes the text; a new height just moves it.
    if (wrapChanged) {
        refresh();
    } else if (!building_) {
        placeLayers();
    }
}

void Label::setAlignment(TextAlign align) {
    if (align == align_) return;
    align_ = align;
    refresh();
}

void Label::setMaxWidth(float width) {
    width = width > 0 ? width : 0;
    if (width == maxWidth_) return;
    maxWidth_ = width;
    refresh();
}

// A wrapped label, or one of several lines, is cut by its box, not here.
// The cut is searched in characters, so that no letter is split.
std::string Label::fitted(TTF_Font* font) const {
    if (!font || maxWidth_ <= 0 || dimensions_.width > 0 || text_.find('\n') != std::string::npos)
        return text_;
    const int room = static_cast<int>(maxWidth_) - 2 * outlineWidth_;
    const int size = static_cast<int>(std::lround(fontSize_));
    if (widthOf(font, fontFile_, size, text_) <= room) return text_;
    const std::string ellipsis = TTF_GlyphIsProvided32(font, 0x2026) ? "\u2026" : "...";
    std::vector<size_t> starts = characterStarts(text_);
    size_t low = 0, high = starts.size() - 1;  // characters kept: low fits, high does not
    while (high - low > 1) {
        size_t middle = (low + high) / 2;
        if (widthOf(font, fontFile_, size, text_.substr(0, starts[middle]) + ellipsis) <= room) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return text_.substr(0, starts[low]) + ellipsis;
}

void Label::refresh() {
    if (building_) return;
    fill_.reset();
    outline_.reset();
    shown_ = text_;
    if (!text_.empty() && !fontFile_.empty()) {
        int size = static_cast<int>(std::lround(fontSize_));
        int wrap = dimensions_.width > 0 ? static_cast<int>(dimensions_.width) : 0;
        TTF_Font* font = FontCache::instance().font(fontFile_, size);
        shown_ = fitted(font);
        fill_ = renderText(fontFile_, size, 0, shown_, wrap, align_);
        if (fill_ && outlineWidth_ > 0)
            outline_ = renderText(fontFile_, size, outlineWidth_, shown_, wrap, align_);
        ++renderCount_;
    }
    placeLayers();
}

void Label::placeLayers() {
    markNeedsRedraw();  // new text pictures, or the same ones placed anew
    float textW = 0, textH = 0;
    if (outline_) {
        textW = outline_->width(), textH = outline_->height();
    } else if (fill_) {
        textW = fill_->width(), textH = fill_->height();
    }
    Size size(dimensions_.width > 0 ? dimensions_.width : textW,
              dimensions_.height > 0 ? dimensions_.height : textH);
    setContentSize(size);
    float x = align_ == TextAlign::Center  ? (size.width - textW) / 2
              : align_ == TextAlign::Right ? size.width - textW
                                           : 0;
    float top = size.height;  // text hangs from the top of the box
    if (outline_) {
        outlineBox_ = Rect(x, top - outline_->height(), outline_->width(), outline_->height());
        float w = static_cast<float>(outlineWidth_);
        fillBox_ = Rect(x + w, top - w - fill_->height(), fill_->width(), fill_->height());
    } else if (fill_) {
        fillBox_ = Rect(x, top - fill_->height(), fill_->width(), fill_->height());
    }
}

void Label::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (outline_) {
        Rect source(0, 0, outline_->width(), outline_->height());
        renderer.drawTexture(*outline_, source, false, nodeToWorld.apply(outlineBox_), outlineColor_);
    }
    Rect source(0, 0, fill_->width(), fill_->height());
    renderer.drawTexture(*fill_, source, false, nodeToWorld.apply(fillBox_), color_);
}

int Label::missingGlyphs() const {
    if (fontFile_.empty()) return 0;
    return TextLayout::missing(fontFile_, static_cast<int>(std::lround(fontSize_)), shown_);
}

void Label::inspect(NodeInspection& out) const {
    out.type = "Label";
    out.text = text_;
}

}  // namespace engine
