/*
 * Turns UTF-8 text into runs of one font and direction, then measures, wraps and paints them.
 * Characters are decoded one by one, sorted by kind and gathered into runs, and everything else
 * stands on that split: width sums the runs, line breaking asks for widths, and rendering lays the
 * same runs side by side. Widths are taken from the fonts without outline, so wrapping and drawing
 * agree whatever the outline. The functions keep no state of their own; fonts come from the shared
 * font cache and the system font lookup.
 */
#include "engine/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/FontCache.h"
#include "engine/FontFallback.h"
#include "engine/Label.h"

namespace engine {

namespace {

// A run taller than this many times the game's font's height (a picture
// font of emoji, whose one size is far larger) is scaled down to it. Fonts
// with tall lines of their own (the Chinese, Japanese and Korean ones run
// near 1.5 times the size) stay as they are.
constexpr float kTallestRun = 2;

// A decoded code point and the bytes it took; the loops below advance by that length.
struct Character {
    char32_t code;
    size_t length;
};

// The character at `at`; a byte that begins no UTF-8 character stands for
// itself as U+FFFD.
Character decode(std::string_view text, size_t at) {
    // The count of leading one bits in the first byte gives the length. The caller must pass a
    // position inside the text.
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    // A stray continuation byte or a sequence cut off by the end of the text consumes one byte, so
    // callers' loops still move forward.
    if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
    // The mask keeps the payload bits of the first byte, and each later byte adds six more. For E2
    // 82 AC the length is 3 and the mask 0x0F, giving 2, then 0x82, then 0x20AC, the euro sign.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

// How a character chooses its run: letters bring their own direction, a Neutral leans on the run
// before it, and a Joiner sticks to that run whatever its font has.
enum class Kind { LeftToRight, RightToLeft, Neutral, Joiner };

// The script of a right-to-left letter, "" for every other character.
const char* rightToLeftScript(char32_t c) {
    if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) return "Hebr";
    if ((c >= 0x0600 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
        return "Arab";
    return "";
}

// Joiners, variation selectors, combining marks and skin tones belong to
// the character before them and must not be cut from it.
bool joinsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// Joiners are tested first because some, such as U+200D and the skin tones, also lie in the symbol
// ranges and would come out Neutral. Digits are Neutral; letters outside the listed ranges, such
// as Cyrillic or Chinese, count as LeftToRight.
Kind kindOf(char32_t c) {
    if (joinsPrevious(c)) return Kind::Joiner;
    if (*rightToLeftScript(c)) return Kind::RightToLeft;
    bool asciiLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool punctuationOrSymbol = c < 0xC0 || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
                               (c >= 0x1F000 && c <= 0x1FAFF) || c == 0xFFFD;
    return asciiLetter || !punctuationOrSymbol ? Kind::LeftToRight : Kind::Neutral;
}

TTF_Font* plainFont(const std::string& file, int size) { return FontCache::instance().font(file, size); }

// A font that cannot be had provides nothing, so the answer is then false.
bool provides(const std::string& file, int size, char32_t c) {
    TTF_Font* font = plainFont(file, size);
    return font && TTF_GlyphIsProvided32(font, c);
}

// The game's font when it has the character, else a system font that has
// it, else the game's font (which draws its box).
std::string fileFor(const std::string& fontFile, int size, char32_t c) {
    if (provides(fontFile, size, c)) return fontFile;
    const std::string& system = FontFallback::instance().fileFor(c);
    return !system.empty() && provides(system, size, c) ? system : fontFile;
}

TTF_Font* fontOf(const TextRun& run, int size, int outline) {
    FontCache& cache = FontCache::instance();
    return run.rightToLeft ? cache.rightToLeft(run.fontFile, size, outline, run.script)
                           : cache.font(run.fontFile, size, outline);
}

// How much a run's font is scaled to stand on the game's font's line.
float scaleOf(const TextRun& run, const std::string& fontFile, int size) {
    // Heights are compared without outline. With a game font 30 high, a run font 128 high exceeds
    // 60 and is scaled by 30/128, about 0.23, while one 45 high keeps scale 1.
    TTF_Font* game = plainFont(fontFile, size);
    TTF_Font* own = fontOf(run, size, 0);
    if (!game || !own) return 1;
    float height = static_cast<float>(TTF_FontHeight(game));
    float ownHeight = static_cast<float>(TTF_FontHeight(own));
    return ownHeight > height * kTallestRun ? height / ownHeight : 1;
}

// The width excludes any outline; render adds that margin once for the whole picture. A run that
// cannot be measured takes no room.
int runWidth(const TextRun& run, const std::string& fontFile, int size) {
    TTF_Font* font = fontOf(run, size, 0);
    int width = 0, height = 0;
    if (!font || TTF_SizeUTF8(font, run.text.c_str(), &width, &height) != 0) return 0;
    return static_cast<int>(std::lround(static_cast<float>(width) * scaleOf(run, fontFile, size)));
}

// Appends the character to the last run when it may go with it, else makes
// it a run of its own.
void addCharacter(std::vector<TextRun>& runs, std::string_view piece, char32_t c, const std::string& fontFile,
                  int size) {
    Kind kind = kindOf(c);
    // A neutral character stays in the current font if that font has it, even when it is a system
    // font, so spaces and digits do not split a run needlessly.
    if (!runs.empty() &&
        (kind == Kind::Joiner || (kind == Kind::Neutral && provides(runs.back().fontFile, size, c)))) {
        runs.back().text.append(piece);
        return;
    }
    TextRun run;
    run.fontFile = fileFor(fontFile, size, c);
    // A neutral that the previous font lacks starts from its own font but keeps the previous
    // direction and script.
    run.rightToLeft =
        kind == Kind::RightToLeft || (kind == Kind::Neutral && !runs.empty() && runs.back().rightToLeft);
    run.script = kind == Kind::RightToLeft ? rightToLeftScript(c) : run.rightToLeft ? runs.back().script : "";
    // Scripts are compared by content, not by pointer. Hebrew next to Arabic stays apart even in
    // the same font, since a run is shaped for one script.
    if (!runs.empty() && runs.back().fontFile == run.fontFile && runs.back().rightToLeft == run.rightToLeft &&
        std::string_view(runs.back().script) == run.script) {
        runs.back().text.append(piece);
        return;
    }
    run.text = std::string(piece);
    runs.push_back(std::move(run));
}

// Words of a paragraph too wide for the wrap width are cut between
// characters; the rest go on a line while they fit.
void wrapParagraph(const std::string& fontFile, int size, const std::string& paragraph, int wrap,
                   std::vector<std::string>& lines) {
    std::string line;
    size_t at = 0;
    // The bound includes the end of the text, so a trailing space yields one last empty word and
    // is kept on the line if it fits.
    while (at <= paragraph.size()) {
        size_t space = std::min(paragraph.find(' ', at), paragraph.size());
        std::string word = paragraph.substr(at, space - at);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (TextLayout::width(fontFile, size, candidate) <= wrap) {
            line = candidate;
        } else {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            // The word starts a fresh line character by character: one that fits is simply copied
            // whole, one that does not is cut where the next character would pass the wrap width.
            for (size_t i = 0; i < word.size();) {
                Character c = decode(word, i);
                std::string longer = line + word.substr(i, c.length);
                // A line takes at least one character even if that alone is too wide, so no empty
                // line is pushed here.
                if (!line.empty() && TextLayout::width(fontFile, size, longer) > wrap) {
                    lines.push_back(line);
                    longer = word.substr(i, c.length);
                }
                line = longer;
                i += c.length;
            }
        }
        at = space + 1;
    }
    lines.push_back(line);
}

}  // namespace

bool TextLayout::coveredBy(TTF_Font* font, std::string_view text) {
    // Without a font the answer is true, which leaves the text to the caller's own path.
    if (!font) return true;
    for (size_t at = 0; at < text.size();) {
        Character c = decode(text, at);
        if (c.code >= 0x80 && !TTF_GlyphIsProvided32(font, c.code)) return false;
        // Right-to-left letters are refused even when the font has them, because they need the
        // shaping and run order made here.
        if (*rightToLeftScript(c.code)) return false;
        at += c.length;
    }
    return true;
}

std::vector<TextRun> TextLayout::runs(const std::string& fontFile, int size, std::string_view line) {
    std::vector<TextRun> runs;
    Kind paragraph = Kind::Neutral;
    for (size_t at = 0; at < line.size();) {
        Character c = decode(line, at);
        Kind kind = kindOf(c.code);
        // The first character with a direction decides for the line; digits or punctuation before
        // it do not.
        if (paragraph == Kind::Neutral && (kind == Kind::LeftToRight || kind == Kind::RightToLeft))
            paragraph = kind;
        addCharacter(runs, line.substr(at, c.length), c.code, fontFile, size);
        at += c.length;
    }
    // Only the order of the runs is turned round; the text inside each stays in reading order. A
    // Hebrew word followed by "abc" is drawn with "abc" at the left.
    if (paragraph == Kind::RightToLeft) std::reverse(runs.begin(), runs.end());
    return runs;
}

int TextLayout::width(const std::string& fontFile, int size, std::string_view line) {
    int total = 0;
    for (const TextRun& run : runs(fontFile, size, line)) total += runWidth(run, fontFile, size);
    return total;
}

std::vector<std::string> TextLayout::breakLines(const std::string& fontFile, int size,
                                                const std::string& text, int wrap) {
    std::vector<std::string> lines;
    for (size_t begin = 0;;) {
        size_t end = std::min(text.find('\n', begin), text.size());
        std::string paragraph = text.substr(begin, end - begin);
        // A wrap of zero or less means no wrapping. A paragraph that fits is kept untouched, and a
        // final line break or an empty text yields an empty line.
        if (wrap <= 0 || width(fontFile, size, paragraph) <= wrap) {
            lines.push_back(paragraph);
        } else {
            wrapParagraph(fontFile, size, paragraph, wrap, lines);
        }
        if (end == text.size()) break;
        begin = end + 1;
    }
    return lines;
}

// The caller owns the returned surface and must free it.
SDL_Surface* TextLayout::render(const std::string& fontFile, int size, int outline,
                                const std::vector<std::string>& lines, TextAlign align) {
    TTF_Font* game = plainFont(fontFile, size);
    if (!game || lines.empty()) return nullptr;
    // Line spacing comes from the game's font alone, so a line with system fonts is no further
    // from its neighbours.
    const int lineSkip = TTF_FontLineSkip(game);
    const int ascent = TTF_FontAscent(game);
    const int lineHeight = TTF_FontHeight(game);
    // Each line is cut into runs and measured once, for its width and its
    // drawing alike.
    struct Line {
        std::vector<TextRun> runs;
        std::vector<int> advances;
        int width = 0;
    };
    std::vector<Line> laid;
    int widest = 0;
    for (const std::string& text : lines) {
        Line line;
        line.runs = runs(fontFile, size, text);
        for (const TextRun& run : line.runs) {
            line.advances.push_back(runWidth(run, fontFile, size));
            line.width += line.advances.back();
        }
        widest = std::max(widest, line.width);
        laid.push_back(std::move(line));
    }
    const int w = widest + 2 * outline;
    // Three lines with a skip of 30, a height of 28 and an outline of 2 make 60 + 28 + 4 = 92
    // pixels.
    const int h = static_cast<int>(lines.size() - 1) * lineSkip + lineHeight + 2 * outline;
    if (widest <= 0) return nullptr;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return nullptr;
    // The empty pixels are transparent white, not black, so that blending soft glyph edges onto
    // them does not turn the edges grey.
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < laid.size(); ++i) {
        const Line& line = laid[i];
        int x = align == TextAlign::Center  ? (widest - line.width) / 2
                : align == TextAlign::Right ? widest - line.width
                                            : 0;
        const int top = static_cast<int>(i) * lineSkip;
        for (size_t r = 0; r < line.runs.size(); ++r) {
            const TextRun& run = line.runs[r];
            TTF_Font* font = fontOf(run, size, outline);
            SDL_Surface* piece = font ? TTF_RenderUTF8_Blended(font, run.text.c_str(), white) : nullptr;
            const int advance = line.advances[r];
            if (piece) {
                float scale = scaleOf(run, fontFile, size);
                TTF_Font* plain = fontOf(run, size, 0);
                // Pushes a run with a smaller ascent down to the shared baseline: ascents of 24
                // and 20 give a lift of 4. Scaled runs and those with a larger ascent start at the
                // top of the line.
                int lift = scale < 1 || !plain ? 0 : std::max(0, ascent - TTF_FontAscent(plain));
                SDL_Rect where{x, top + lift, static_cast<int>(std::lround(piece->w * scale)),
                               static_cast<int>(std::lround(piece->h * scale))};
                // Outlined pieces are wider than their advance and overlap their neighbours, so
                // they are blended rather than copied over them.
                SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_BLEND);
                SDL_BlitScaled(piece, nullptr, picture, &where);
                SDL_FreeSurface(piece);
            }
            // The advance is added even when nothing was drawn, which keeps later runs where the
            // measuring put them.
            x += advance;
        }
    }
    return picture;
}

int TextLayout::missing(const std::string& fontFile, int size, std::string_view text) {
    int count = 0;
    for (size_t at = 0; at < text.size();) {
        Character c = decode(text, at);
        bool drawnAsNothing = c.code <= ' ' || kindOf(c.code) == Kind::Joiner;
        // The font lookup falls back to the game's font, so a second check tells whether the
        // chosen font really has the character. Repeated characters count each time.
        if (!drawnAsNothing && !provides(fileFor(fontFile, size, c.code), size, c.code)) ++count;
        at += c.length;
    }
    return count;
}

}  // namespace engine
