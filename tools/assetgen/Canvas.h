#pragma once
// One picture being drawn: a transparent ARGB cairo surface with the drawing
// helpers every painter shares (rounded shapes, gradients, grain, lettering).
// Coordinates are pixels with y down; `Box` maps a 100 × 100 design square
// onto part of the picture, so vector art scales to every size it is used at.

#include <cairo.h>

#include <string>

#include "assetgen/Fonts.h"
#include "assetgen/Palette.h"

namespace assetgen {

class Canvas {
  public:
    Canvas(int width, int height, const Fonts& fonts);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Paths (added to the current path).
    void roundedRect(double x, double y, double w, double h, double radius);
    void circle(double cx, double cy, double radius);
    void ellipse(double cx, double cy, double rx, double ry);
    void polygon(std::initializer_list<double> xy);

    // Painting the current path; the *Keep variants leave the path in place.
    void fill(const Rgb& colour);
    void fillKeep(const Rgb& colour);
    void stroke(const Rgb& colour, double width);
    void strokeKeep(const Rgb& colour, double width);
    void fillVertical(const Rgb& top, const Rgb& bottom, double y0, double y1, bool keep = false);
    void fillRadial(const Rgb& inner, const Rgb& outer, double cx, double cy, double radius,
                    bool keep = false);
    // Fills the current path with mottled paper or hide: `base` varied
    // towards `dark` by smooth noise of the given feature size in pixels.
    void fillGrain(const Rgb& base, const Rgb& dark, double featureSize, unsigned seed, bool keep = false);

    // Text centred on (cx, cy) by its ink, with an optional outline drawn
    // under it. Returns the text's ink width.
    double text(const std::string& text, Font font, double size, double cx, double cy, const Rgb& colour,
                const Rgb* outline = nullptr, double outlineWidth = 0);
    // The largest size up to `size` at which the text's ink fits `maxWidth`.
    double fitSize(const std::string& text, Font font, double size, double maxWidth);

    // Maps the design square (0..100 both ways) onto the square of side
    // `side` at (x, y); undo with end().
    void box(double x, double y, double side);
    void save() { cairo_save(cr_); }
    void restore() { cairo_restore(cr_); }
    void end() { cairo_restore(cr_); }

    bool writePng(const std::string& path) const;

  private:
    int width_, height_;
    const Fonts& fonts_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace assetgen
