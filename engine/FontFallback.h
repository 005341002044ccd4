#pragma once
// Where the letters a font lacks are found: the system's fonts, asked
// through fontconfig for one that has the character (Chinese, Japanese,
// Korean, Arabic, Hebrew, emoji, ... in the game's own fonts are empty
// boxes). The answer for each character is kept, so fontconfig is asked
// once a character a run. Main thread only.

#include <string>
#include <unordered_map>

namespace engine {

class FontFallback {
  public:
    static FontFallback& instance();
    ~FontFallback();
    FontFallback(const FontFallback&) = delete;
    FontFallback& operator=(const FontFallback&) = delete;

    // The path of a font file that has the character, "" when none has.
    const std::string& fileFor(char32_t character);

  private:
    FontFallback() = default;
    std::string lookUp(char32_t character);

    bool started_ = false;
    void* config_ = nullptr;  // fontconfig's configuration, kept for the run
    std::unordered_map<char32_t, std::string> files_;
};

}  // namespace engine
