#pragma once
// One-colour pictograms drawn in the 100 × 100 design square: the symbols on
// the round menu buttons, the flyer icons, the kind buttons and some of the
// stat icons. `ground` is the colour behind the glyph, used for the cut-outs
// (a door, the hole of a gear) so that a glyph reads on any disc.

#include <functional>
#include <map>
#include <string>

#include "assetgen/Canvas.h"

namespace assetgen {

class Glyphs {
  public:
    Glyphs();

    bool knows(const std::string& name) const { return glyphs_.count(name) > 0; }
    void draw(const std::string& name, Canvas& c, const Rgb& ink, const Rgb& ground) const;
    // The glyph in `fill` with a rim of `outline` around it, `width` design
    // units wide: the look of the coloured stat icons.
    void drawOutlined(const std::string& name, Canvas& c, const Rgb& fill, const Rgb& outline,
                      double width) const;

  private:
    using Glyph = std::function<void(Canvas&, const Rgb&, const Rgb&)>;
    std::map<std::string, Glyph> glyphs_;
};

}  // namespace assetgen
