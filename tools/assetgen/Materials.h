#pragma once
// The surfaces the game's art is made of — tooled leather, parchment and
// gold trim — drawn the same way wherever they appear, so that buttons,
// rows, dialogs and cards read as one set.

#include "assetgen/Canvas.h"
#include "assetgen/Palette.h"

namespace assetgen {

class Materials {
  public:
    explicit Materials(const Palette& palette) : p_(palette) {}

    // A rounded plate of leather (dark, for cream captions) or parchment
    // (light, for dark captions), with a rim; `pressed` darkens it and turns
    // its light from the top to the bottom, as a held-down button looks.
    void leatherPlate(Canvas& c, double x, double y, double w, double h, double radius, bool pressed,
                      unsigned seed) const;
    void paperPlate(Canvas& c, double x, double y, double w, double h, double radius, bool pressed,
                    unsigned seed) const;
    void goldPlate(Canvas& c, double x, double y, double w, double h, double radius, unsigned seed) const;
    // A round boss: gold ring, a disc of `face` (leather by default) and a
    // soft shadow beneath. Returns the radius of the face.
    double disc(Canvas& c, double cx, double cy, double radius, const Rgb& face, const Rgb& faceDark,
                unsigned seed) const;
    // A dashed line of stitching just inside a rectangle's edge.
    void stitches(Canvas& c, double x, double y, double w, double h, double radius, const Rgb& thread) const;

    const Palette& palette() const { return p_; }

  private:
    void gloss(Canvas& c, double x, double y, double w, double h, double radius, bool pressed) const;

    const Palette& p_;
};

}  // namespace assetgen
