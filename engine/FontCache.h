#pragma once
// TrueType fonts opened once per file, size and outline width, and shared by
// every label. A font that cannot be found or opened is logged once. A font
// that shapes right-to-left text (Arabic, Hebrew) is opened apart, with its
// script, so that the shared left-to-right one is never changed.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace engine {

class FontCache {
  public:
    static FontCache& instance();
    ~FontCache();

    // Null when the font cannot be opened.
    TTF_Font* font(const std::string& fileName, int size, int outline = 0);
    // The same font shaping right to left in `script`, a four-letter script
    // name such as "Arab" or "Hebr".
    TTF_Font* rightToLeft(const std::string& fileName, int size, int outline, const char* script);
    void clear();

  private:
    TTF_Font* open(const std::string& fileName, int size, int outline, const std::string& script);

    std::map<std::tuple<std::string, int, int, std::string>, TTF_Font*> fonts_;
};

}  // namespace engine
