#pragma once
// The typefaces the pictures are lettered with: the game's own serif and sans
// (the same files the build copies into fonts/), opened with FreeType and
// handed to cairo.

#include <cairo.h>

#include <string>

namespace assetgen {

enum class Font { Serif, SerifBold, Sans, SansBold };

struct FontFiles {
    std::string serif, serifBold, sans, sansBold;
};

class Fonts {
  public:
    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // False, with `error` naming the file, when a face cannot be opened.
    bool load(const FontFiles& files, std::string& error);
    cairo_font_face_t* face(Font font) const { return faces_[int(font)]; }

  private:
    void* library_ = nullptr;  // FT_Library, kept opaque to spare the header FreeType
    cairo_font_face_t* faces_[4] = {};
};

}  // namespace assetgen
