/*
 * Measures and paints HTML pages for litehtml in software, on an SDL surface. Layout asks for
 * fonts, text widths and picture sizes; painting then comes back with the font handles and an
 * HtmlCanvas pointer as the hdc. Measuring and drawing pick the font by the same coverage test, so
 * words fit the boxes laid out for them. Pictures go through one lookup that refuses outside names
 * and keeps its results, misses included. The surface's clip is shared state: set_clip and
 * del_clip move it as a stack on the canvas given to setCanvas, and the painting code reads it to
 * cut what falls outside.
 */
#include "engine/HtmlContainer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/HtmlElements.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextLayout.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Sizes beyond this would make SDL_ttf render pictures of hundreds of
// megabytes for a single word.
constexpr int kMaxFontSize = 256;
// A background picture repeated more often than this is left out rather
// than blitted millions of times.
constexpr long kMaxBackgroundTiles = 65536;

SDL_Rect toSdl(const litehtml::position& pos) { return SDL_Rect{pos.x, pos.y, pos.width, pos.height}; }

std::string lowercase(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold in UTF-8 text.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text, const char* junk = " \t\r\n") {
    size_t first = text.find_first_not_of(junk);
    // Text made only of junk characters, or empty text, ends here; substr would throw if it were
    // given npos as its start.
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(junk);
    return text.substr(first, last - first + 1);
}

// The hdc is the address of an HtmlCanvas stored in an integer, so whoever starts a paint pass
// must hand over exactly that. An hdc of 0 becomes a null pointer, which the painting methods test
// for.
HtmlCanvas* canvasOf(litehtml::uint_ptr hdc) { return reinterpret_cast<HtmlCanvas*>(hdc); }

// Copies an atlas frame into a picture of its own: untrimmed and turned
// back upright, so that it blits like any picture file.
std::shared_ptr<Texture> flattenFrame(const SpriteFrame& frame) {
    if (!frame.texture) return nullptr;
    int width = static_cast<int>(frame.originalSize.width);
    int height = static_cast<int>(frame.originalSize.height);
    int trimmedW = static_cast<int>(frame.rect.size.width);
    int trimmedH = static_cast<int>(frame.rect.size.height);
    if (width <= 0 || height <= 0) return nullptr;
    // Only the trimmed area is copied below, so the margin that the atlas cut off keeps this fill
    // of 0.
    std::shared_ptr<Texture> out = Texture::solid(width, height, 0);
    if (!out) return nullptr;
    // The offset is from the untrimmed centre to the trimmed centre, y up.
    int left = (width - trimmedW) / 2 + static_cast<int>(frame.offset.x);
    // SDL counts y downwards, hence the minus. With a height of 50, a trimmed height of 30 and an
    // offset of 4 upwards, top is 10 - 4 = 6.
    int top = (height - trimmedH) / 2 - static_cast<int>(frame.offset.y);
    int sx = static_cast<int>(frame.rect.minX()), sy = static_cast<int>(frame.rect.minY());
    SDL_Surface* target = out->surface();
    // The loop walks the upright picture. A rotated frame takes trimmedH columns by trimmedW rows
    // in the atlas: for a 3 by 2 frame, target pixel (0, 0) is read from (sx + 1, sy) and (2, 1)
    // from (sx, sy + 2).
    for (int y = 0; y < trimmedH; ++y) {
        for (int x = 0; x < trimmedW; ++x) {
            int tx = left + x, ty = top + y;
            // Halving an odd difference or cutting off a fractional offset can push the frame over
            // the edge; such pixels are dropped, as the write below does no bounds check.
            if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
            // A rotated frame is stored turned a quarter clockwise.
            uint32_t argb = frame.rotated ? frame.texture->pixel(sx + trimmedH - 1 - y, sy + x)
                                          : frame.texture->pixel(sx + x, sy + y);
            // The pitch is in bytes and can include padding, so the row is found with a byte
            // pointer before it is treated as 32-bit pixels.
            auto* row = static_cast<uint8_t*>(target->pixels) + ty * target->pitch;
            reinterpret_cast<uint32_t*>(row)[tx] = argb;
        }
    }
    return out;
}

// Weighs both colours by the alpha each contributes, then divides by the resulting alpha because
// pixels are stored unmultiplied. Red 255 at alpha 128 over opaque black: outA is 255, and 255 *
// 128 * 255 / (255 * 255) gives 128. The caller must not pass an outA of 0.
uint8_t blendChannel(uint8_t src, uint8_t dst, unsigned srcA, unsigned dstA, unsigned outA) {
    return static_cast<uint8_t>((src * srcA * 255 + dst * dstA * (255 - srcA)) / (outA * 255));
}

// Where the repeat of a picture laid every `step` from `origin` starts that
// covers `edge`.
int firstRepeat(int origin, int edge, int step) {
    // The step count is rounded so that the result lies at or before the edge, less than one step
    // away. Origin 10, edge 0, step 4: 3 steps back give -2. Origin 0, edge 10, step 4: 2 steps
    // forward give 8. The step must be positive.
    int gap = origin - edge;
    int steps = gap >= 0 ? (gap + step - 1) / step : -(-gap / step);
    return origin - steps * step;
}

// Copies the innermost clip of the stack to the surface. That one is enough, because set_clip has
// already intersected it with those around it. With an empty stack, a null rectangle opens the
// whole surface again.
void applyClip(HtmlCanvas& canvas) {
    if (canvas.clips.empty()) {
        SDL_SetClipRect(canvas.surface, nullptr);
    } else {
        SDL_SetClipRect(canvas.surface, &canvas.clips.back());
    }
}

}  // namespace

void fillCanvasRect(HtmlCanvas& canvas, SDL_Rect rect, litehtml::web_color color) {
    if (!canvas.surface || color.alpha == 0 || rect.w <= 0 || rect.h <= 0) return;
    SDL_Surface* s = canvas.surface;
    if (color.alpha == 255) {
        // SDL_FillRect keeps to the surface's clip by itself, so the opaque case needs no
        // intersection. Replacing the pixels is right here, since nothing beneath an opaque colour
        // shows through.
        SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, color.red, color.green, color.blue, 255));
        return;
    }
    // SDL_FillRect replaces pixels; a see-through colour is laid over them.
    SDL_Rect area;
    // The loop below writes to memory directly, so it has to apply the clip itself. SDL keeps
    // clip_rect within the surface, which means the intersection also bounds the rows and columns
    // written.
    if (!SDL_IntersectRect(&rect, &s->clip_rect, &area)) return;
    unsigned a = color.alpha;
    for (int y = area.y; y < area.y + area.h; ++y) {
        // Pixels are taken as 32 bits with alpha in the top byte, then red, green and blue; a
        // canvas surface must have that layout.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = area.x; x < area.x + area.w; ++x) {
            uint32_t old = row[x];
            unsigned oldA = old >> 24;
            // What is left of the old alpha is added to the new one: 128 over an opaque pixel
            // gives 128 + 255 * 127 / 255 = 255, so an opaque page stays opaque.
            unsigned outA = a + oldA * (255 - a) / 255;
            if (outA == 0) continue;
            uint8_t r = blendChannel(color.red, (old >> 16) & 0xff, a, oldA, outA);
            uint8_t g = blendChannel(color.green, (old >> 8) & 0xff, a, oldA, outA);
            uint8_t b = blendChannel(color.blue, old & 0xff, a, oldA, outA);
            row[x] = (outA << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        }
    }
}

HtmlContainer::HtmlContainer(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}

// Closes just the styled faces opened here. Plain faces came from FontCache and may still be in
// use by labels.
HtmlContainer::~HtmlContainer() {
    for (auto& font : fonts_) {
        if (font->owned) TTF_CloseFont(font->font);
    }
}

bool HtmlContainer::isExternal(const std::string& src) {
    std::string name = trimmed(src);
    if (name.empty()) return false;
    // One leading slash or backslash is enough, which covers "//host" as well as absolute paths.
    if (name[0] == '/' || name[0] == '\\') return true;
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":".
    size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    // Each character before the first colon must suit a scheme. "data:x" and "C:x" therefore count
    // as external, while "img/a:b.png" does not, because of its slash.
    return std::all_of(name.begin(), name.begin() + static_cast<long>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

const char* HtmlContainer::fontFileFor(const std::string& family) {
    // The first family of the list that we can tell wins, as a browser
    // takes the first font it has.
    size_t start = 0;
    // The "<=" lets an empty list or an empty last entry run as one blank name that matches
    // nothing. The loop ends because start always moves past the comma or past the end of the
    // text.
    while (start <= family.size()) {
        size_t comma = family.find(',', start);
        if (comma == std::string::npos) comma = family.size();
        // Quotes are stripped along with blanks, so "'Times New Roman', Arial" gives "times new
        // roman" first and picks the serif file. In "Papyrus, Verdana" the first name matches
        // nothing and the second picks the sans file.
        std::string name = lowercase(trimmed(family.substr(start, comma - start), " \t\r\n'\""));
        start = comma + 1;
        // Tested before the serif names because "sans-serif" contains "serif" too.
        bool sans = name.find("sans") != std::string::npos;
        if (!sans && (name.find("serif") != std::string::npos || name.find("times") != std::string::npos ||
                      name.find("georgia") != std::string::npos || name == "bookletter"))
            return kSerifFont;
        if (sans || name.find("helvetica") != std::string::npos || name.find("arial") != std::string::npos ||
            name.find("verdana") != std::string::npos)
            return kSansFont;
    }
    return kSansFont;
}

// Opens a face that the caller must close. SDL_ttf is started on demand; null comes back if that
// fails, the file is not found or it cannot be opened.
TTF_Font* HtmlContainer::openFont(const char* file, int size, int style) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    std::string path = FileUtils::instance().fullPathFor(file);
    if (path.empty()) {
        logOnce(LogLevel::Warning, "webview", std::string("font not found: ") + file);
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontStyle(font, style);
    return font;
}

litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    const char* file = fontFileFor(faceName ? faceName : "");
    // Keeps a zero or negative size from reaching SDL_ttf; 0 becomes 1, and 1000 becomes 256.
    size = std::clamp(size, 1, kMaxFontSize);
    int style =
        (weight >= 600 ? TTF_STYLE_BOLD : 0) | (italic == litehtml::fontStyleItalic ? TTF_STYLE_ITALIC : 0);
    auto font = std::make_unique<Font>();
    // Plain faces are shared with the labels; a styled face is opened for
    // this page, since setting a style on a shared font would change them.
    font->font = style ? openFont(file, size, style) : FontCache::instance().font(file, size);
    // A styled face that failed to open is not marked as owned, so TTF_CloseFont is not called
    // with null later.
    font->owned = style && font->font;
    font->file = file;
    font->size = size;
    font->decoration = decoration;
    // A line thickens by one pixel for every 14 of font size: 1 at size 16, 2 at 28, 3 at 48.
    font->lineWidth = std::max(1, size / 14);
    int height = size, descent = size / 5;
    font->ascent = size - descent;
    font->xHeight = size / 2;
    if (font->font) {
        font->ascent = TTF_FontAscent(font->font);
        // SDL_ttf reports the descent as a negative number below the baseline, while litehtml
        // expects a positive distance.
        descent = -TTF_FontDescent(font->font);
        height = TTF_FontHeight(font->font);
        int minX, maxX, minY, maxY, advance;
        // The top of the letter "x" above the baseline is the x height; if the glyph cannot be
        // measured, half the font size stays in place.
        if (TTF_GlyphMetrics32(font->font, 'x', &minX, &maxX, &minY, &maxY, &advance) == 0)
            font->xHeight = maxY;
    }
    if (fm) {
        fm->height = height;
        fm->ascent = font->ascent;
        fm->descent = descent;
        fm->x_height = font->xHeight;
        // Underlines and strike-throughs run on through the spaces.
        fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
    }
    fonts_.push_back(std::move(font));
    // The handle is the address of the Font itself. It stays valid while fonts_ grows because the
    // vector holds pointers, and it ends with delete_font or the container.
    return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
}

void HtmlContainer::delete_font(litehtml::uint_ptr hFont) {
    auto it = std::find_if(fonts_.begin(), fonts_.end(), [hFont](const auto& f) {
        return reinterpret_cast<litehtml::uint_ptr>(f.get()) == hFont;
    });
    // A handle that is not in the list, including one already deleted, is ignored rather than
    // followed.
    if (it == fonts_.end()) return;
    if ((*it)->owned) TTF_CloseFont((*it)->font);
    fonts_.erase(it);
}

int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    auto* font = reinterpret_cast<Font*>(hFont);
    if (!text || !*text) return 0;
    int width = 0, height = 0;
    // Letters the page's font lacks are measured, and drawn, in the fonts
    // that have them, as the labels do.
    if (font && font->font && !TextLayout::coveredBy(font->font, text))
        return TextLayout::width(font->file, font->size, text);
    // A failed measurement falls through to the estimate below, just like a missing font.
    if (font && font->font && TTF_SizeUTF8(font->font, text, &width, &height) == 0) return width;
    // Without a font file the page still lays out, with a rough width.
    return static_cast<int>(std::strlen(text)) * (font ? font->xHeight : kDefaultFontSize / 2);
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
    HtmlCanvas* canvas = canvasOf(hdc);
    auto* font = reinterpret_cast<Font*>(hFont);
    if (!canvas || !canvas->surface || !font || !text || color.alpha == 0) return;
    const SDL_Rect& clip = canvas->surface->clip_rect;
    // Skips rendering words wholly below, above or to the right of the clip. Words to its left are
    // still rendered, and the blit cuts them off.
    if (pos.y >= clip.y + clip.h || pos.x >= clip.x + clip.w || pos.bottom() < clip.y) return;
    // Blanks have nothing to render, but they still go on to drawDecoration so that an underline
    // does not break between words.
    bool blank = std::strspn(text, " \t\r\n") == std::strlen(text);
    if (font->font && !blank) {
        // The ink is opaque because the colour's alpha is applied once, by the alpha mod below;
        // passing it here too would fade the text twice.
        SDL_Color ink{color.red, color.green, color.blue, 255};
        SDL_Surface* words = nullptr;
        if (TextLayout::coveredBy(font->font, text)) {
            words = TTF_RenderUTF8_Blended(font->font, text, ink);
        } else if ((words = TextLayout::render(font->file, font->size, 0, {text}, TextAlign::Left))) {
            // TextLayout::render is given no colour, so the tint is applied here. The colour mod
            // multiplies each channel by the colour, which turns white letters into exactly that
            // colour.
            SDL_SetSurfaceColorMod(words, color.red, color.green, color.blue);
        }
        if (words) {
            SDL_SetSurfaceBlendMode(words, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(words, color.alpha);
            SDL_Rect where{pos.x, pos.y, words->w, words->h};
            SDL_BlitSurface(words, nullptr, canvas->surface, &where);
            // Both ways of rendering leave the surface to this method, so one release serves them
            // both.
            SDL_FreeSurface(words);
        }
    }
    drawDecoration(*canvas, *font, text, color, pos);
}

void HtmlContainer::drawDecoration(HtmlCanvas& canvas, const Font& font, const litehtml::tchar_t* text,
                                   litehtml::web_color color, const litehtml::position& pos) {
    if (!font.decoration) return;
    // The box laid out for the text sets the length of the line; the text is measured only when
    // the box has no width.
    int width = pos.width > 0 ? pos.width : text_width(text, reinterpret_cast<litehtml::uint_ptr>(&font));
    int line = font.lineWidth;
    if (font.decoration & litehtml::font_decoration_linethrough) {
        // The baseline lies at pos.y + ascent, and half the x height above it runs through the
        // small letters. With an ascent of 15, an x height of 8 and a line of 2, the stroke covers
        // pos.y + 10 and pos.y + 11.
        int middle = pos.y + font.ascent - font.xHeight / 2;
        fillCanvasRect(canvas, SDL_Rect{pos.x, middle - line / 2, width, line}, color);
    }
    // Decorations are bit flags, so one text can get several lines. The underline starts one pixel
    // below the baseline.
    if (font.decoration & litehtml::font_decoration_underline)
        fillCanvasRect(canvas, SDL_Rect{pos.x, pos.y + font.ascent + 1, width, line}, color);
    if (font.decoration & litehtml::font_decoration_overline)
        fillCanvasRect(canvas, SDL_Rect{pos.x, pos.y, width, line}, color);
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    HtmlCanvas* canvas = canvasOf(hdc);
    if (!canvas) return;
    // An item that names a picture gets no square, even when the picture cannot be found.
    if (!marker.image.empty()) {
        if (std::shared_ptr<Texture> pic = picture(marker.image, marker.baseurl ? marker.baseurl : "")) {
            drawPicture(*canvas, *pic, toSdl(marker.pos), canvas->surface->clip_rect);
        }
        return;
    }
    // A square stands in for every bullet and number style: the pages use
    // lists rarely, and only for a dot before a line.
    if (marker.marker_type == litehtml::list_style_type_none) return;
    SDL_Rect dot = toSdl(marker.pos);
    // Half the shorter side, but at least 2 pixels, then centred: a 16 by 10 box gets a square of
    // 5, set 5 from the left and 2 from the top.
    int side = std::max(2, std::min(dot.w, dot.h) / 2);
    fillCanvasRect(*canvas, SDL_Rect{dot.x + (dot.w - side) / 2, dot.y + (dot.h - side) / 2, side, side},
                   marker.color);
}

// A file hides an atlas frame of the same name. Flattening a frame copies its pixels, which is why
// picture() keeps the result.
std::shared_ptr<Texture> HtmlContainer::findPicture(const std::string& name) {
    if (!FileUtils::instance().fullPathFor(name).empty()) return TextureCache::instance().get(name);
    if (SpriteFrameCache::instance().hasFrame(name)) {
        if (std::shared_ptr<SpriteFrame> frame = SpriteFrameCache::instance().frame(name))
            return flattenFrame(*frame);
    }
    return nullptr;
}

std::shared_ptr<Texture> HtmlContainer::picture(const std::string& src, const std::string& baseUrl) {
    std::string name = trimmed(src);
    if (name.empty()) return nullptr;
    // Refusal comes before any lookup, so an outside name reaches neither the file system nor the
    // caches.
    if (isExternal(name)) {
        logOnce(LogLevel::Warning, "webview", "not loading a picture from outside the assets: " + name);
        return nullptr;
    }
    // A local base folder is tried first; a base URL that points elsewhere
    // is ignored, so that a <base> tag cannot send lookups off the device.
    std::string base = baseUrl.empty() ? baseUrl_ : baseUrl;
    std::vector<std::string> candidates;
    // The emptiness test must come first, since base.back() needs at least one character. With the
    // base "pages" and the name "a.png", "pages/a.png" is tried before "a.png".
    if (!base.empty() && !isExternal(base))
        candidates.push_back(base + (base.back() == '/' ? "" : "/") + name);
    candidates.push_back(name);
    for (const std::string& candidate : candidates) {
        auto it = pictures_.find(candidate);
        // A miss is stored as a null entry, so each candidate is searched for once per container;
        // a picture that turns up later is not noticed. The key includes the base folder, which
        // keeps equal names from different folders apart.
        if (it == pictures_.end()) it = pictures_.emplace(candidate, findPicture(candidate)).first;
        if (it->second) return it->second;
    }
    logOnce(LogLevel::Warning, "webview", "picture not found: " + name);
    return nullptr;
}

void HtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    // The lookup finishes within this call and fills pictures_ for sizing and painting, so the
    // redraw flag has no use.
    if (src) picture(src, baseurl ? baseurl : "");
}

void HtmlContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                   litehtml::size& sz) {
    std::shared_ptr<Texture> pic = src ? picture(src, baseurl ? baseurl : "") : nullptr;
    // A refused or missing picture reports 0 by 0.
    sz.width = pic ? pic->width() : 0;
    sz.height = pic ? pic->height() : 0;
}

void HtmlContainer::drawPicture(HtmlCanvas& canvas, const Texture& pic, const SDL_Rect& where,
                                const SDL_Rect& clip) {
    SDL_Rect area;
    // The overlap has to be worked out before the clip changes, because draw_list_marker passes
    // the surface's own clip_rect by reference as clip.
    if (where.w <= 0 || where.h <= 0 || !SDL_IntersectRect(&where, &clip, &area)) return;
    SDL_Rect oldClip = canvas.surface->clip_rect;
    // Cutting through the clip instead of trimming the source lets the whole picture be scaled to
    // its full box, so a part drawn alone lines up with the rest.
    SDL_SetClipRect(canvas.surface, &area);
    SDL_Surface* source = pic.surface();
    SDL_BlendMode oldMode;
    SDL_GetSurfaceBlendMode(source, &oldMode);
    // The source surface can be shared through TextureCache, so its blend mode is set only for
    // this blit and put back afterwards.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_Rect target = where;  // the blit overwrites it with the clipped box
    if (where.w == source->w && where.h == source->h) {
        SDL_BlitSurface(source, nullptr, canvas.surface, &target);
    } else {
        SDL_BlitScaled(source, nullptr, canvas.surface, &target);
    }
    SDL_SetSurfaceBlendMode(source, oldMode);
    SDL_SetClipRect(canvas.surface, &oldClip);
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    HtmlCanvas* canvas = canvasOf(hdc);
    if (!canvas || !canvas->surface) return;
    SDL_Rect clip = toSdl(bg.clip_box);
    // The colour goes down first: it shows through clear parts of the picture and remains when the
    // picture is missing or left out.
    fillCanvasRect(*canvas, clip, bg.color);
    if (bg.image.empty()) return;
    std::shared_ptr<Texture> pic = picture(bg.image, bg.baseurl);
    if (!pic) return;
    // An image size of zero or less along an axis means the picture's own size there.
    int w = bg.image_size.width > 0 ? bg.image_size.width : pic->width();
    int h = bg.image_size.height > 0 ? bg.image_size.height : pic->height();
    if (w <= 0 || h <= 0) return;
    bool repeatX =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    bool repeatY =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    // Repeats are laid from the picture's place both ways; only those that
    // reach the part of the box in this strip are drawn.
    SDL_Rect limit;
    if (!SDL_IntersectRect(&clip, &canvas->surface->clip_rect, &limit)) return;
    // Without repeating, each range spans exactly one tile, so the loops below draw a single
    // picture.
    int x0 = bg.position_x, y0 = bg.position_y, x1 = x0 + w, y1 = y0 + h;
    // With the picture at 10, a width of 50 and a limit from 120 to 200, x0 becomes 110 and tiles
    // are laid at 110 and 160.
    if (repeatX) x0 = firstRepeat(x0, limit.x, w), x1 = limit.x + limit.w;
    if (repeatY) y0 = firstRepeat(y0, limit.y, h), y1 = limit.y + limit.h;
    // Counts the tiles, rounding up on each axis, before drawing any. A 1 by 1 picture over 1000
    // by 1000 pixels would need 1,000,000, so only the colour is painted.
    long tiles = static_cast<long>((x1 - x0 + w - 1) / w) * ((y1 - y0 + h - 1) / h);
    if (tiles > kMaxBackgroundTiles) {
        logOnce(LogLevel::Warning, "webview", "background picture too small to repeat: " + bg.image);
        return;
    }
    for (int y = y0; y < y1; y += h) {
        for (int x = x0; x < x1; x += w) drawPicture(*canvas, *pic, SDL_Rect{x, y, w, h}, limit);
    }
}

void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
    HtmlCanvas* canvas = canvasOf(hdc);
    if (!canvas) return;
    auto shown = [](const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none &&
               b.style != litehtml::border_style_hidden;
    };
    // Every style is drawn solid: the pages use solid borders only.
    const litehtml::position& p = draw_pos;
    // Top and bottom come first, and the sides then run the full height over their ends; with
    // opaque colours the corners show the side colours. Corner radii are not read, so corners are
    // square.
    if (shown(borders.top))
        fillCanvasRect(*canvas, SDL_Rect{p.x, p.y, p.width, borders.top.width}, borders.top.color);
    if (shown(borders.bottom))
        fillCanvasRect(*canvas,
                       SDL_Rect{p.x, p.bottom() - borders.bottom.width, p.width, borders.bottom.width},
                       borders.bottom.color);
    if (shown(borders.left))
        fillCanvasRect(*canvas, SDL_Rect{p.x, p.y, borders.left.width, p.height}, borders.left.color);
    if (shown(borders.right))
        fillCanvasRect(*canvas, SDL_Rect{p.right() - borders.right.width, p.y, borders.right.width, p.height},
                       borders.right.color);
}

void HtmlContainer::set_base_url(const litehtml::tchar_t* base_url) {
    // Replaces the base given to the constructor; null keeps the old one. It serves pictures that
    // bring no base of their own.
    if (base_url) baseUrl_ = base_url;
}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // Letters outside ASCII keep their case: the pages' own text is English.
    bool wordStart = true;
    for (char& c : text) {
        auto u = static_cast<unsigned char>(c);
        if (tt == litehtml::text_transform_uppercase ||
            (tt == litehtml::text_transform_capitalize && wordStart)) {
            c = static_cast<char>(std::toupper(u));
        } else if (tt == litehtml::text_transform_lowercase) {
            c = static_cast<char>(std::tolower(u));
        }
        // Judged by the character before conversion. Only white space starts a new word, so
        // "well-known fact" is capitalized as "Well-known Fact".
        wordStart = std::isspace(u) != 0;
    }
}

void HtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring&) {
    // The library gets an empty stylesheet, so an import adds no rules.
    text.clear();
    logOnce(LogLevel::Warning, "webview", "stylesheets are not fetched: " + url);
}

void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x,
                             bool valid_y) {
    // Clips are ignored until setCanvas has supplied a canvas with a surface.
    if (!canvas_ || !canvas_->surface) return;
    SDL_Rect outer = canvas_->clips.empty() ? SDL_Rect{0, 0, canvas_->surface->w, canvas_->surface->h}
                                            : canvas_->clips.back();
    SDL_Rect clip = toSdl(pos);
    // A clip that is not valid along an axis does not clip along it.
    if (!valid_x) clip.x = outer.x, clip.w = outer.w;
    if (!valid_y) clip.y = outer.y, clip.h = outer.h;
    SDL_Rect inner{0, 0, 0, 0};
    SDL_IntersectRect(&outer, &clip, &inner);
    // An empty overlap is pushed as well: nothing is drawn until it is removed, and each set_clip
    // still pairs with one del_clip.
    canvas_->clips.push_back(inner);
    applyClip(*canvas_);
}

void HtmlContainer::del_clip() {
    if (!canvas_ || canvas_->clips.empty()) return;
    // Removing the innermost clip brings back the one around it, which is still on the stack; a
    // call with no clip left does nothing.
    canvas_->clips.pop_back();
    applyClip(*canvas_);
}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
    // The size is 0 by 0 until setViewport is called, so that has to happen before layout.
    client = litehtml::position(0, 0, viewportWidth_, viewportHeight_);
}

std::shared_ptr<litehtml::element> HtmlContainer::create_element(
    const litehtml::tchar_t* tag_name, const litehtml::string_map&,
    const std::shared_ptr<litehtml::document>& doc) {
    std::string tag = lowercase(tag_name ? tag_name : "");
    if (tag == "table") return std::make_shared<HtmlTable>(doc);
    if (tag == "td" || tag == "th") return std::make_shared<HtmlCell>(doc);
    if (tag == "font") return std::make_shared<HtmlFont>(doc);
    // Null tells litehtml to create its own element for the tag.
    return nullptr;
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    // Pages see the window as the whole device, so width and device-width queries agree.
    media.width = media.device_width = viewportWidth_;
    media.height = media.device_height = viewportHeight_;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    // Matches the 96 pixels per inch that pt_to_px uses, where 12 points make 16 pixels.
    media.resolution = 96;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture = "";
}

}  // namespace engine
