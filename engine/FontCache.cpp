/*
 * Opens SDL_ttf fonts on first request and keeps each result in one map. Both public lookups go
 * through open(), the left-to-right one with an empty script. The cache owns the fonts: callers
 * must not close them, and every pointer handed out dangles after clear().
 */
#include "engine/FontCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() { clear(); }

TTF_Font* FontCache::font(const std::string& fileName, int size, int outline) {
    return open(fileName, size, outline, "");
}

TTF_Font* FontCache::rightToLeft(const std::string& fileName, int size, int outline, const char* script) {
    return open(fileName, size, outline, script);
}

TTF_Font* FontCache::open(const std::string& fileName, int size, int outline, const std::string& script) {
    // The size is keyed as requested: 0 and 1 both open at size 1 but fill two entries.
    auto key = std::make_tuple(fileName, size, outline, script);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // A failed library start returns before anything is stored, so the next request tries again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logOnce(LogLevel::Error, "font", std::string("cannot start the font library: ") + TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = nullptr;
    std::string path = FileUtils::instance().fullPathFor(fileName);
    if (path.empty()) {
        logOnce(LogLevel::Warning, "font", "font not found: " + fileName);
    } else if (!(font = TTF_OpenFont(path.c_str(), size > 0 ? size : 1))) {
        logOnce(LogLevel::Warning, "font", "cannot open " + path + ": " + TTF_GetError());
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(font, outline);
        if (!script.empty()) {
            TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
            TTF_SetFontScriptName(font, script.c_str());
        }
    }
    // A null is stored too, so a missing font is not searched for again until clear().
    fonts_[key] = font;
    return font;
}

void FontCache::clear() {
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    fonts_.clear();
}

}  // namespace engine
