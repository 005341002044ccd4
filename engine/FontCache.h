#pragma once
// TrueType fonts opened once per file, size and outline width, and shared by
// every label. A font that cannot be found or opened is logged once.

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
    void clear();

  private:
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
};

}  // namespace engine
