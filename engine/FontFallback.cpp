/*
 * Finds a system font file for a character and remembers the answer, including the empty one.
 * fileFor() calls lookUp() only for a character not yet in files_, and lookUp() loads the
 * configuration on its first call.
 */
#include "engine/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include "engine/Log.h"

namespace engine {

FontFallback& FontFallback::instance() {
    static FontFallback fallback;
    return fallback;
}

FontFallback::~FontFallback() {
    if (config_) FcConfigDestroy(static_cast<FcConfig*>(config_));
}

const std::string& FontFallback::fileFor(char32_t character) {
    auto it = files_.find(character);
    if (it != files_.end()) return it->second;
    // Entries are never erased and growth of an unordered_map does not move its elements, so the
    // returned reference stays valid while later characters are added.
    return files_.emplace(character, lookUp(character)).first->second;
}

// fontconfig answers every query with its best match, which need not have
// the character at all: the match counts only when its own character set
// holds it.
std::string FontFallback::lookUp(char32_t character) {
    // Set before loading, so a failed load is logged once and not retried; every later lookup then
    // gives "".
    if (!started_) {
        started_ = true;
        config_ = FcInitLoadConfigAndFonts();
        if (!config_) log(LogLevel::Warning, "font", "cannot read the system's font configuration");
    }
    if (!config_) return "";
    FcConfig* config = static_cast<FcConfig*>(config_);
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    if (match) {
        // These point into the match, so the path is copied to a string before the match is
        // destroyed.
        FcCharSet* has = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, character) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace engine
