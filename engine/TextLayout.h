#pragma once
// Text in a font and, for the letters that font lacks, in the system's fonts
// that have them (FontFallback): a line is cut into runs, each in one font
// and one direction, measured and drawn side by side on one baseline.
// Arabic and Hebrew runs are shaped right to left; a line that begins with
// such a letter reads right to left as a whole, its runs in reverse order.
//
// Text that the font covers by itself never comes here: the callers (labels,
// edit boxes) keep the font library's own one-call path for it, so that the
// common case looks and costs exactly as before.
//
//   coveredBy   whether one font draws every character itself
//   runs        the runs of one line, in the order they are drawn
//   width       the width of one line
//   breakLines  lines at line breaks and, with a wrap width, between words
//   render      a white picture of lines, aligned; what a label draws
//   missing     the characters that no font has (drawn as the font's box)

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlign;

struct TextRun {
    std::string text;
    std::string fontFile;  // the game's font, or a system font's full path
    bool rightToLeft = false;
    const char* script = "";  // the four-letter script of a right-to-left run
};

class TextLayout {
  public:
    static bool coveredBy(TTF_Font* font, std::string_view text);
    // `fontFile` is the game's font for the text, at `size` points.
    static std::vector<TextRun> runs(const std::string& fontFile, int size, std::string_view line);
    static int width(const std::string& fontFile, int size, std::string_view line);
    static std::vector<std::string> breakLines(const std::string& fontFile, int size, const std::string& text,
                                               int wrap);
    // Null when there is nothing to draw. With an outline, every run is drawn
    // in its font's outlined twin, the picture 2 x outline wider and higher.
    static SDL_Surface* render(const std::string& fontFile, int size, int outline,
                               const std::vector<std::string>& lines, TextAlign align);
    static int missing(const std::string& fontFile, int size, std::string_view text);
};

}  // namespace engine
