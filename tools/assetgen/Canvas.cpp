/*
 * Draws into one cairo image surface through a single context that all the methods share. The
 * shape methods only add to the context's current path; a painting method then fills or strokes
 * that path and clears it unless told to keep it, so one shape can be filled first and outlined
 * after. Lettering takes the same route, with glyph outlines as the path. box() pushes cairo's
 * state and end() pops it, so the two must be paired.
 */
#include "assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "assetgen/Noise.h"
#include "assetgen/PngFile.h"

namespace assetgen {

namespace {

void setSource(cairo_t* cr, const Rgb& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace

// `fonts` is held by reference and must outlive the canvas. The round joins set here also shape
// text outlines, where mitred joins would throw spikes at sharp corners.
Canvas::Canvas(int width, int height, const Fonts& fonts)
    : width_(width),
      height_(height),
      fonts_(fonts),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::roundedRect(double x, double y, double w, double h, double radius) {
    // Capping the radius at half the shorter side keeps the corner arcs from overlapping: a 100 ×
    // 20 box asked for 30 gets 10.
    double r = std::min(radius, std::min(w, h) / 2);
    // Without a new sub-path, a line would run from the last point drawn to the first arc. The
    // straight edges need no calls, because cairo joins each arc to the one before.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::circle(double cx, double cy, double radius) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    // The path is not part of the saved state, so it survives the restore while the scale does
    // not. A later stroke is therefore equally wide all round.
    cairo_restore(cr_);
}

// Takes x, y pairs and needs at least one, for the starting point. An odd number at the end is
// ignored.
void Canvas::polygon(std::initializer_list<double> xy) {
    const double* p = xy.begin();
    cairo_move_to(cr_, p[0], p[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr_, p[i], p[i + 1]);
    cairo_close_path(cr_);
}

void Canvas::fill(const Rgb& colour) {
    setSource(cr_, colour);
    cairo_fill(cr_);
}

void Canvas::fillKeep(const Rgb& colour) {
    setSource(cr_, colour);
    cairo_fill_preserve(cr_);
}

void Canvas::stroke(const Rgb& colour, double width) {
    setSource(cr_, colour);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

void Canvas::strokeKeep(const Rgb& colour, double width) {
    setSource(cr_, colour);
    cairo_set_line_width(cr_, width);
    cairo_stroke_preserve(cr_);
}

void Canvas::fillVertical(const Rgb& top, const Rgb& bottom, double y0, double y1, bool keep) {
    // y0 and y1 are read in the transformation in force now. Beyond them cairo carries on the end
    // colours.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr_, pattern);
    keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
}

void Canvas::fillRadial(const Rgb& inner, const Rgb& outer, double cx, double cy, double radius, bool keep) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(pattern, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr_, pattern);
    keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
}

void Canvas::fillGrain(const Rgb& base, const Rgb& dark, double featureSize, unsigned seed, bool keep) {
    // The grain is laid in device pixels, so it looks the same whatever
    // transformation the path was drawn under.
    // Only the pixels under the path are worked out.
    double x0, y0, x1, y1;
    // The extents come back in user space, so the identity matrix makes them device pixels. The
    // path itself does not move.
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_restore(cr_);
    // One extra pixel on each side covers soft edges: 10.4 to 20.2 gives columns 9 up to, but not
    // including, 22. Clamping keeps the writes inside the surface.
    int left = std::clamp(int(std::floor(x0)) - 1, 0, width_),
        top = std::clamp(int(std::floor(y0)) - 1, 0, height_);
    int right = std::clamp(int(std::ceil(x1)) + 1, 0, width_),
        bottom = std::clamp(int(std::ceil(y1)) + 1, 0, height_);
    cairo_surface_t* grain = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_surface_flush(grain);
    unsigned char* data = cairo_image_surface_get_data(grain);
    int stride = cairo_image_surface_get_stride(grain);
    Noise noise(seed);
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = left; x < right; ++x) {
            double t = noise.fractal(x / featureSize, y / featureSize);
            double fine = noise.value(x * 0.9, y * 0.9) - 0.5;
            // With t at 0.5 and fine at 0 the mix is 0.65 - 0.35 = 0.3; a t below about 0.27
            // leaves the plain base.
            Rgb c = base.mix(dark, std::clamp(t * 1.3 - 0.35 + fine * 0.12, 0.0, 1.0));
            auto channel = [&](double v) {
                // ARGB32 wants colours multiplied by alpha: 0.5 at alpha 0.5 is stored as 64, not
                // 128.
                return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * c.a * 255));
            };
            row[x] = (uint32_t(std::lround(c.a * 255)) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) |
                     channel(c.b);
        }
    }
    cairo_surface_mark_dirty(grain);
    // A source is fixed to the user space it is set in, so set it in device
    // space; save/restore would also undo the source itself.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, grain, 0, 0);
    cairo_set_matrix(cr_, &matrix);
    keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    cairo_surface_destroy(grain);
}

double Canvas::text(const std::string& text, Font font, double size, double cx, double cy, const Rgb& colour,
                    const Rgb* outline, double outlineWidth) {
    cairo_save(cr_);
    cairo_set_font_face(cr_, fonts_.face(font));
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t ink;
    cairo_text_extents(cr_, text.c_str(), &ink);
    // The bearings lead from the pen position to the ink. For cx 100, width 40 and bearing 2 the
    // pen starts at 78, so the ink spans 80 to 120.
    double x = cx - ink.width / 2 - ink.x_bearing, y = cy - ink.height / 2 - ink.y_bearing;
    cairo_move_to(cr_, x, y);
    cairo_text_path(cr_, text.c_str());
    // The stroke straddles the glyph edge and the fill then covers its inner half, so doubling the
    // width leaves `outlineWidth` showing outside.
    if (outline && outlineWidth > 0) strokeKeep(*outline, outlineWidth * 2);
    fill(colour);
    cairo_restore(cr_);
    return ink.width;
}

double Canvas::fitSize(const std::string& text, Font font, double size, double maxWidth) {
    cairo_save(cr_);
    cairo_set_font_face(cr_, fonts_.face(font));
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t ink;
    cairo_text_extents(cr_, text.c_str(), &ink);
    cairo_restore(cr_);
    // Takes ink width as proportional to size: 260 wide at size 26 with 200 allowed gives size 20.
    return ink.width > maxWidth ? size * maxWidth / ink.width : size;
}

void Canvas::box(double x, double y, double side) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    // Stroke widths scale too: with a side of 50, a width of 4 comes out 2 pixels wide.
    cairo_scale(cr_, side / 100, side / 100);
}

bool Canvas::writePng(const std::string& path) const { return PngFile::write(surface_, path); }

}  // namespace assetgen
