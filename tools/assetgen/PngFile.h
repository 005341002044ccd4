#pragma once
// Writes a cairo picture as a PNG with libpng. cairo's own writer always
// compresses hard, and the grainy art compresses slowly; a lighter level
// keeps the build to a few seconds at little cost in size.

#include <cairo.h>

#include <string>

namespace assetgen {

class PngFile {
  public:
    // zlib level 0–9. False when the file cannot be written.
    static bool write(cairo_surface_t* picture, const std::string& path, int level = 3);
};

}  // namespace assetgen
