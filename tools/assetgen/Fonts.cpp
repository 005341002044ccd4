/*
 * Opens four font files with FreeType and wraps each as a cairo font face for drawing text. Each
 * FreeType face belongs to its cairo face, which closes it through doneFace when cairo lets go,
 * and the library must outlast them all.
 */
#include "assetgen/Fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace assetgen {

namespace {

// Only the address matters: cairo uses it to identify the attached data.
const cairo_user_data_key_t faceKey{};

void doneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

// Anything still using these faces must be gone first, because the cache reset below requires that
// no cairo objects remain in use.
Fonts::~Fonts() {
    for (cairo_font_face_t*& face : faces_) {
        if (face) cairo_font_face_destroy(face);
        face = nullptr;
    }
    // cairo keeps faces in caches of its own; emptying them runs doneFace for
    // every face before the library that owns them goes.
    cairo_debug_reset_static_data();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool Fonts::load(const FontFiles& files, std::string& error) {
    FT_Library library = nullptr;
    if (!library_) {
        if (FT_Init_FreeType(&library) != 0) {
            error = "FreeType cannot start";
            return false;
        }
        library_ = library;
    }
    library = static_cast<FT_Library>(library_);
    const std::string* paths[4] = {&files.serif, &files.serifBold, &files.sans, &files.sansBold};
    for (int i = 0; i < 4; ++i) {
        FT_Face ftFace = nullptr;
        if (FT_New_Face(library, paths[i]->c_str(), 0, &ftFace) != 0) {
            error = *paths[i] + ": not a font FreeType can open";
            return false;
        }
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
        // If attaching fails, doneFace will not run, so the FreeType face is closed by hand.
        if (cairo_font_face_set_user_data(face, &faceKey, ftFace, doneFace) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(face);
            FT_Done_Face(ftFace);
            error = *paths[i] + ": cairo cannot take the face";
            return false;
        }
        faces_[i] = face;
    }
    return true;
}

}  // namespace assetgen
