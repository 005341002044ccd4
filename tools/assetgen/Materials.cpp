/*
 * Builds plates, round bosses and stitching from layers painted back to front on a Canvas. A plate
 * fills its outline with grain, hands the same rectangle to gloss for the light, then strokes its
 * rim over both, laying the path anew for each step. Colours are looked up by name in the shared
 * Palette, so an unknown name is remembered there and not reported from here.
 */
#include "assetgen/Materials.h"

#include <cmath>

namespace assetgen {

void Materials::gloss(Canvas& c, double x, double y, double w, double h, double radius, bool pressed) const {
    // Light falls from the top; a pressed plate is lit from below instead.
    c.roundedRect(x, y, w, h, radius);
    if (pressed)
        c.fillVertical({0, 0, 0, 0.3}, {1, 1, 1, 0.08}, y, y + h);
    else
        c.fillVertical({1, 1, 1, 0.22}, {0, 0, 0, 0.22}, y, y + h);
}

void Materials::leatherPlate(Canvas& c, double x, double y, double w, double h, double radius, bool pressed,
                             unsigned seed) const {
    Rgb base = pressed ? p_["leatherDark"] : p_["leather"];
    c.roundedRect(x, y, w, h, radius);
    c.fillGrain(base, base.shade(-0.45), 7, seed);
    gloss(c, x, y, w, h, radius, pressed);
    c.roundedRect(x + 1.5, y + 1.5, w - 3, h - 3, radius - 1.5);
    c.stroke(pressed ? p_["goldDark"] : p_["gold"], 2.2);
    c.roundedRect(x + 4.5, y + 4.5, w - 9, h - 9, radius - 4);
    c.stroke(p_["darkBrown"].withAlpha(0.55), 1);
}

void Materials::paperPlate(Canvas& c, double x, double y, double w, double h, double radius, bool pressed,
                           unsigned seed) const {
    Rgb base = pressed ? p_["paperShade"] : p_["paper"];
    c.roundedRect(x, y, w, h, radius);
    c.fillGrain(base, base.shade(-0.22), 9, seed);
    gloss(c, x, y, w, h, radius, pressed);
    // Insetting by half the line width puts the outer side of the 2.5 stroke exactly on the
    // plate's edge.
    c.roundedRect(x + 1.25, y + 1.25, w - 2.5, h - 2.5, radius - 1);
    c.stroke(p_["leather"], 2.5);
}

void Materials::goldPlate(Canvas& c, double x, double y, double w, double h, double radius,
                          unsigned seed) const {
    c.roundedRect(x, y, w, h, radius);
    c.fillGrain(p_["goldLight"], p_["gold"], 6, seed);
    gloss(c, x, y, w, h, radius, false);
    c.roundedRect(x + 1.25, y + 1.25, w - 2.5, h - 2.5, radius - 1);
    c.stroke(p_["goldDark"].shade(-0.3), 2.5);
}

double Materials::disc(Canvas& c, double cx, double cy, double radius, const Rgb& face, const Rgb& faceDark,
                       unsigned seed) const {
    c.circle(cx + radius * 0.03, cy + radius * 0.06, radius * 0.98);
    c.fill(p_["darkBrown"].withAlpha(0.45));
    double rim = std::max(2.0, radius * 0.13);
    c.circle(cx, cy, radius * 0.95);
    c.fillRadial(p_["goldLight"], p_["goldDark"], cx - radius * 0.3, cy - radius * 0.35, radius * 1.5);
    // With radius 100 the gold ring is 13 wide and the face 82. With radius 10 the floor of 2
    // applies and the face is 7.5.
    double inner = radius * 0.95 - rim;
    c.circle(cx, cy, inner);
    // The face, its light and its outline share one circle, so both fills pass true to leave the
    // path for the stroke.
    c.fillGrain(face, faceDark, std::max(3.0, radius / 6), seed, true);
    c.fillRadial({1, 1, 1, 0.18}, {0, 0, 0, 0.3}, cx - inner * 0.3, cy - inner * 0.4, inner * 1.5, true);
    c.stroke(p_["darkBrown"].withAlpha(0.7), std::max(1.0, radius * 0.03));
    return inner;
}

void Materials::stitches(Canvas& c, double x, double y, double w, double h, double radius,
                         const Rgb& thread) const {
    const double dash[] = {6, 5};
    // The dash belongs to the cairo context and outlives this call; without the reset below, later
    // strokes would be dashed too.
    cairo_set_dash(c.cr(), dash, 2, 0);
    c.roundedRect(x, y, w, h, radius);
    c.stroke(thread, 1.6);
    cairo_set_dash(c.cr(), nullptr, 0, 0);
}

}  // namespace assetgen
