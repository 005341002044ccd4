/*
 * Draws simple symbols from cairo paths and looks them up by name. The free functions share one
 * signature, canvas, ink and ground, so that the constructor can put them in a table; helpers with
 * other parameters are reached through small wrappers. Shapes are painted back to front, and a
 * cut-out is not a hole but a later shape in the ground colour, so the order of fills matters
 * throughout. Changes to the transform are bracketed by save and restore, while dash and line cap
 * are put back by hand.
 */
#include "assetgen/Glyphs.h"

#include <cmath>

namespace assetgen {

namespace {

// The move starts a new subpath but does not clear an old one, so callers fill or stroke their
// pending path before calling this.
void line(Canvas& c, double x0, double y0, double x1, double y1, const Rgb& ink, double width) {
    cairo_move_to(c.cr(), x0, y0);
    cairo_line_to(c.cr(), x1, y1);
    c.stroke(ink, width);
}

void house(Canvas& c, const Rgb& ink, const Rgb& ground) {
    c.polygon({14, 50, 50, 18, 86, 50, 78, 50, 78, 84, 22, 84, 22, 50});
    c.fill(ink);
    c.roundedRect(43, 60, 14, 24, 6);
    c.fill(ground);
    c.polygon({62, 30, 72, 30, 72, 44, 62, 36});
    c.fill(ink);
}

void fields(Canvas& c, const Rgb& ink, const Rgb& ground) {
    c.polygon({10, 86, 90, 86, 72, 48, 28, 48});
    c.fill(ink);
    // The furrows join the quarter points of both edges: 80 / 4 = 20 apart at the bottom and 44 /
    // 4 = 11 at the top. For i = 1 that runs from x = 30 up to x = 39, which gives the
    // perspective.
    for (int i = 1; i < 4; ++i) line(c, 10 + 20 * i, 86, 28 + 11 * i, 48, ground, 4);
    line(c, 50, 46, 50, 20, ink, 6);
    c.ellipse(40, 28, 10, 5);
    c.ellipse(60, 22, 10, 5);
    c.fill(ink);
}

void gear(Canvas& c, const Rgb& ink, const Rgb& ground) {
    // One tooth is drawn pointing up from the centre and turned in steps of 45 degrees. It spans
    // radius 18 to 38, so the body of radius 26 painted afterwards hides its inner end and leaves
    // 12 units showing.
    for (int i = 0; i < 8; ++i) {
        c.save();
        cairo_translate(c.cr(), 50, 50);
        cairo_rotate(c.cr(), i * M_PI / 4);
        c.roundedRect(-8, -38, 16, 20, 3);
        c.fill(ink);
        c.restore();
    }
    c.circle(50, 50, 26);
    c.fill(ink);
    c.circle(50, 50, 10);
    c.fill(ground);
}

void trophy(Canvas& c, const Rgb& ink, const Rgb&) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 28, 18);
    cairo_line_to(cr, 72, 18);
    cairo_curve_to(cr, 72, 46, 62, 58, 50, 58);
    cairo_curve_to(cr, 38, 58, 28, 46, 28, 18);
    c.fill(ink);
    // Angles grow clockwise on screen because y points down, so a quarter to three quarters of a
    // turn is the left half of the circle. The bowl was filled first; a leftover current point
    // would be joined to the arc by a line.
    cairo_arc(cr, 26, 32, 10, M_PI / 2, 1.5 * M_PI);
    c.stroke(ink, 5);
    cairo_arc(cr, 74, 32, 10, -M_PI / 2, M_PI / 2);
    c.stroke(ink, 5);
    c.polygon({44, 56, 56, 56, 58, 72, 42, 72});
    c.fill(ink);
    c.roundedRect(30, 72, 40, 12, 3);
    c.fill(ink);
}

void map(Canvas& c, const Rgb& ink, const Rgb& ground) {
    c.polygon({12, 26, 37, 18, 63, 26, 88, 18, 88, 76, 63, 84, 37, 76, 12, 84});
    c.fill(ink);
    line(c, 37, 19, 37, 76, ground, 3);
    line(c, 63, 26, 63, 83, ground, 3);
    const double dash[] = {5, 5};
    // The dash belongs to the cairo state and no save surrounds it, so it is cleared after the
    // route; otherwise the cross at its end would be broken up too.
    cairo_set_dash(c.cr(), dash, 2, 0);
    cairo_move_to(c.cr(), 20, 70);
    cairo_curve_to(c.cr(), 40, 40, 55, 70, 72, 40);
    c.stroke(ground, 3.5);
    cairo_set_dash(c.cr(), nullptr, 0, 0);
    line(c, 68, 32, 78, 42, ground, 4);
    line(c, 78, 32, 68, 42, ground, 4);
}

// Also the building block of invite and letters, which move it by translating the canvas first.
void envelope(Canvas& c, const Rgb& ink, const Rgb& ground) {
    c.roundedRect(14, 28, 72, 46, 4);
    c.fill(ink);
    cairo_move_to(c.cr(), 16, 31);
    cairo_line_to(c.cr(), 50, 56);
    cairo_line_to(c.cr(), 84, 31);
    c.stroke(ground, 4);
}

void scroll(Canvas& c, const Rgb& ink, const Rgb& ground) {
    c.roundedRect(26, 22, 48, 58, 3);
    c.fill(ink);
    c.roundedRect(20, 14, 60, 12, 6);
    c.roundedRect(20, 76, 60, 12, 6);
    c.fill(ink);
    line(c, 24, 20, 76, 20, ground, 2);
    line(c, 24, 82, 76, 82, ground, 2);
    // Odd rows stop 8 units short, at x = 58 instead of 66, for the ragged edge of written text.
    for (int i = 0; i < 4; ++i) line(c, 34, 36 + 10 * i, 66 - (i % 2) * 8, 36 + 10 * i, ground, 3.5);
}

void person(Canvas& c, const Rgb& ink, const Rgb&) {
    c.circle(50, 32, 16);
    c.fill(ink);
    cairo_move_to(c.cr(), 18, 88);
    cairo_curve_to(c.cr(), 18, 58, 34, 52, 50, 52);
    cairo_curve_to(c.cr(), 66, 52, 82, 58, 82, 88);
    cairo_close_path(c.cr());
    c.fill(ink);
}

void group(Canvas& c, const Rgb& ink, const Rgb& ground) {
    // The two outer figures come first, centred on x = 26 and 74, so that the middle one can
    // overlap them. Its ground-coloured outline is what keeps the three apart in a single ink.
    for (double dx : {-24.0, 24.0}) {
        c.circle(50 + dx, 36, 11);
        c.fill(ink);
        cairo_move_to(c.cr(), 30 + dx, 80);
        cairo_curve_to(c.cr(), 30 + dx, 58, 40 + dx, 52, 50 + dx, 52);
        cairo_curve_to(c.cr(), 60 + dx, 52, 70 + dx, 58, 70 + dx, 80);
        cairo_close_path(c.cr());
        c.fill(ink);
    }
    c.circle(50, 34, 16);
    c.fillKeep(ink);
    c.stroke(ground, 3);
    cairo_move_to(c.cr(), 24, 88);
    cairo_curve_to(c.cr(), 24, 62, 36, 54, 50, 54);
    cairo_curve_to(c.cr(), 64, 54, 76, 62, 76, 88);
    cairo_close_path(c.cr());
    c.fillKeep(ink);
    c.stroke(ground, 3);
}

// The origin is moved to the foot of the pole at (x, 86), so the angle tilts the whole flag about
// its foot. A positive angle leans it to the right.
void flagAt(Canvas& c, const Rgb& ink, double x, double angle) {
    c.save();
    cairo_translate(c.cr(), x, 86);
    cairo_rotate(c.cr(), angle);
    line(c, 0, 0, 0, -70, ink, 6);
    c.polygon({3, -68, 40, -68, 30, -54, 40, -40, 3, -40});
    c.fill(ink);
    c.restore();
}

void banner(Canvas& c, const Rgb& ink, const Rgb&) { flagAt(c, ink, 34, 0); }

void banners(Canvas& c, const Rgb& ink, const Rgb&) {
    // Two banners leaning apart from one foot: allies side by side.
    c.save();
    cairo_translate(c.cr(), 10, 12);
    cairo_scale(c.cr(), 0.8, 0.8);
    flagAt(c, ink, 54, 0.3);
    c.save();
    // Mirrors the drawing about x = 50: the foot at 54 lands on 46 and the lean of 0.3 turns to
    // the left. The surrounding scale of 0.8 then applies to both flags alike.
    cairo_translate(c.cr(), 100, 0);
    cairo_scale(c.cr(), -1, 1);
    flagAt(c, ink, 54, 0.3);
    c.restore();
    c.roundedRect(34, 82, 32, 8, 3);
    c.fill(ink);
    c.restore();
}

// Leaves body and tail as a pending path, so that the caller can fill it or also outline it. The
// tail starts 2 units inside the body to avoid a seam.
void bubble(Canvas& c, double x, double y, double w, double h, bool tailLeft) {
    c.roundedRect(x, y, w, h, 12);
    double tx = tailLeft ? x + 12 : x + w - 12;
    c.polygon({tx - 6, y + h - 2, tx + 6, y + h - 2, tx + (tailLeft ? -8 : 8), y + h + 12});
}

void bubbles(Canvas& c, const Rgb& ink, const Rgb& ground) {
    bubble(c, 10, 16, 56, 36, true);
    c.fill(ink);
    // The second bubble overlaps the first, and its ground outline separates them. Its centre is
    // (36 + 27, 42 + 16) = (63, 58), which is where the middle of the three dots falls.
    bubble(c, 36, 42, 54, 32, false);
    c.fillKeep(ink);
    c.stroke(ground, 4);
    for (int i = 0; i < 3; ++i) c.circle(50 + 13 * i, 58, 3.5);
    c.fill(ground);
}

void hammer(Canvas& c, const Rgb& ink, const Rgb&) {
    c.save();
    cairo_translate(c.cr(), 42, 56);
    cairo_rotate(c.cr(), -M_PI / 4);
    c.roundedRect(-5, -8, 10, 46, 4);
    c.fill(ink);
    c.roundedRect(-20, -24, 40, 18, 3);
    c.fill(ink);
    c.restore();
    // Drawn after the restore, so the arrow stands upright beside the tilted hammer.
    c.polygon({74, 14, 90, 34, 80, 34, 80, 52, 68, 52, 68, 34, 58, 34});
    c.fill(ink);
}

// Modelled upright around the origin, from the tip at -44 to the end of the pommel at 38 + 6 = 44,
// so turning and scaling keep it centred on (cx, cy). An angle of a quarter pi points the tip to
// the upper right.
void sword(Canvas& c, const Rgb& ink, double cx, double cy, double angle, double scale) {
    c.save();
    cairo_translate(c.cr(), cx, cy);
    cairo_rotate(c.cr(), angle);
    cairo_scale(c.cr(), scale, scale);
    c.polygon({-6.5, 14, -6.5, -32, 0, -44, 6.5, -32, 6.5, 14});
    c.fill(ink);
    c.roundedRect(-18, 12, 36, 8, 3);
    c.roundedRect(-4, 19, 8, 16, 2);
    c.fill(ink);
    c.circle(0, 38, 6);
    c.fill(ink);
    c.restore();
}

void swords(Canvas& c, const Rgb& ink, const Rgb& ground) {
    sword(c, ink, 50, 52, M_PI / 4, 1.05);
    // A slightly larger copy in the ground colour clears a gap across the first sword, so the one
    // drawn over it reads as lying in front. It has to come between the two ink swords.
    sword(c, ground, 50, 52, -M_PI / 4, 1.2);
    sword(c, ink, 50, 52, -M_PI / 4, 1.05);
}

void singleSword(Canvas& c, const Rgb& ink, const Rgb&) { sword(c, ink, 50, 50, M_PI / 4, 1.05); }

void helmet(Canvas& c, const Rgb& ink, const Rgb& ground) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 20, 66);
    cairo_curve_to(cr, 18, 30, 34, 16, 50, 16);
    cairo_curve_to(cr, 66, 16, 82, 30, 80, 66);
    cairo_line_to(cr, 86, 80);
    cairo_line_to(cr, 62, 80);
    cairo_line_to(cr, 60, 58);
    cairo_line_to(cr, 40, 58);
    cairo_line_to(cr, 38, 80);
    cairo_line_to(cr, 14, 80);
    cairo_close_path(cr);
    c.fill(ink);
    // The nose guard fills the middle of the opening between the cheek pieces, which was left by
    // the notch at y = 58 in the outline above.
    c.roundedRect(46, 44, 8, 30, 3);
    c.fill(ink);
    line(c, 24, 44, 76, 44, ground, 3);
    line(c, 50, 18, 50, 42, ground, 3);
}

void book(Canvas& c, const Rgb& ink, const Rgb& ground) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 50, 30);
    cairo_curve_to(cr, 38, 22, 22, 22, 10, 26);
    cairo_line_to(cr, 10, 78);
    cairo_curve_to(cr, 22, 74, 38, 74, 50, 82);
    cairo_curve_to(cr, 62, 74, 78, 74, 90, 78);
    cairo_line_to(cr, 90, 26);
    cairo_curve_to(cr, 78, 22, 62, 22, 50, 30);
    cairo_close_path(cr);
    c.fill(ink);
    line(c, 50, 32, 50, 78, ground, 3);
    // Text lines drop 2 units towards the spine on both pages, following the sag of the outline.
    for (int i = 0; i < 4; ++i) {
        line(c, 18, 38 + 9 * i, 42, 40 + 9 * i, ground, 2.5);
        line(c, 58, 40 + 9 * i, 82, 38 + 9 * i, ground, 2.5);
    }
}

void anvil(Canvas& c, const Rgb& ink, const Rgb&) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 8, 40);
    cairo_curve_to(cr, 20, 40, 28, 48, 34, 50);
    cairo_line_to(cr, 34, 40);
    cairo_line_to(cr, 88, 40);
    cairo_line_to(cr, 88, 52);
    cairo_curve_to(cr, 74, 54, 66, 60, 64, 68);
    cairo_line_to(cr, 72, 80);
    cairo_line_to(cr, 28, 80);
    cairo_line_to(cr, 38, 68);
    cairo_curve_to(cr, 36, 60, 30, 56, 8, 48);
    cairo_close_path(cr);
    c.fill(ink);
    // Three sparks that spread as they rise: their lower ends are 10 apart and their upper ends
    // 12, at x = 62, 74 and 86.
    for (int i = 0; i < 3; ++i) line(c, 58 + 10 * i, 30 - 4 * (i % 2), 62 + 12 * i, 16 - 2 * i, ink, 4);
}

// Points left when `right` is false. The two sets of x values mirror each other about 50 (16 and
// 84, 64 and 36, 86 and 14), and the shaft stops where the head begins.
void arrowRight(Canvas& c, const Rgb& ink, double y, bool right) {
    double x0 = right ? 16 : 84, x1 = right ? 64 : 36, tip = right ? 86 : 14;
    line(c, x0, y, x1, y, ink, 10);
    c.polygon({x1, y - 13, tip, y, x1, y + 13});
    c.fill(ink);
}

void exchange(Canvas& c, const Rgb& ink, const Rgb&) {
    arrowRight(c, ink, 34, true);
    arrowRight(c, ink, 66, false);
}

void cart(Canvas& c, const Rgb& ink, const Rgb& ground) {
    c.polygon({12, 34, 78, 34, 72, 64, 18, 64});
    c.fill(ink);
    line(c, 78, 40, 92, 30, ink, 6);
    for (double x : {30.0, 62.0}) {
        c.circle(x, 70, 13);
        // The wheels overlap the body, so they are rimmed in the ground colour to stay visible
        // against the same ink.
        c.fillKeep(ink);
        c.stroke(ground, 3);
        c.circle(x, 70, 4);
        c.fill(ground);
    }
    line(c, 22, 44, 68, 44, ground, 3);
}

void info(Canvas& c, const Rgb& ink, const Rgb&) {
    c.circle(50, 24, 9);
    c.fill(ink);
    c.roundedRect(41, 38, 18, 46, 5);
    c.fill(ink);
    c.roundedRect(32, 38, 18, 9, 3);
    c.roundedRect(32, 76, 36, 9, 3);
    c.fill(ink);
}

// `size` is the reach from the centre, so an arm is twice that long: 8 gives a bar of 16 before
// any line caps.
void plusAt(Canvas& c, const Rgb& ink, double cx, double cy, double size, double width) {
    line(c, cx - size, cy, cx + size, cy, ink, width);
    line(c, cx, cy - size, cx, cy + size, ink, width);
}

void invite(Canvas& c, const Rgb& ink, const Rgb& ground) {
    c.save();
    cairo_translate(c.cr(), -6, 6);
    envelope(c, ink, ground);
    c.restore();
    // The badge sits over the upper right corner of the shifted envelope, so it must follow it.
    // The ground rim cuts it free and the plus is cut out of its ink.
    c.circle(78, 26, 16);
    c.fillKeep(ink);
    c.stroke(ground, 4);
    plusAt(c, ground, 78, 26, 8, 5);
}

void check(Canvas& c, const Rgb& ink, const Rgb&) {
    // Both strokes form one path, so cairo joins them at the corner instead of ending each
    // separately.
    cairo_move_to(c.cr(), 18, 52);
    cairo_line_to(c.cr(), 40, 74);
    cairo_line_to(c.cr(), 84, 26);
    c.stroke(ink, 14);
}

void quill(Canvas& c, const Rgb& ink, const Rgb& ground) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 22, 80);
    cairo_curve_to(cr, 34, 48, 56, 20, 86, 12);
    cairo_curve_to(cr, 80, 40, 58, 64, 30, 76);
    cairo_close_path(cr);
    c.fill(ink);
    // The shaft is cut into the filled feather in the ground colour; the nib and the written line
    // below it are ink again.
    cairo_move_to(cr, 26, 76);
    cairo_curve_to(cr, 44, 54, 60, 36, 78, 20);
    c.stroke(ground, 2.5);
    line(c, 22, 80, 14, 90, ink, 4);
    line(c, 34, 88, 70, 88, ink, 4);
}

void create(Canvas& c, const Rgb& ink, const Rgb& ground) {
    flagAt(c, ink, 26, 0);
    c.circle(72, 68, 17);
    c.fillKeep(ink);
    c.stroke(ground, 4);
    plusAt(c, ground, 72, 68, 9, 5);
}

void letters(Canvas& c, const Rgb& ink, const Rgb& ground) {
    c.save();
    cairo_translate(c.cr(), 8, -12);
    envelope(c, ink, ground);
    c.restore();
    c.save();
    cairo_translate(c.cr(), -8, 12);
    // Rims the front letter to part it from the one behind. The stroke of 4 straddles the edge,
    // and the envelope drawn next covers its inner half, leaving a gap of 2 units outside.
    c.roundedRect(14, 28, 72, 46, 4);
    c.fillKeep(ink);
    c.stroke(ground, 4);
    envelope(c, ink, ground);
    c.restore();
}

void back(Canvas& c, const Rgb& ink, const Rgb&) { arrowRight(c, ink, 50, false); }
void next(Canvas& c, const Rgb& ink, const Rgb&) { arrowRight(c, ink, 50, true); }

void chevron(Canvas& c, const Rgb& ink, const Rgb&) {
    cairo_move_to(c.cr(), 38, 24);
    cairo_line_to(c.cr(), 64, 50);
    cairo_line_to(c.cr(), 38, 76);
    c.stroke(ink, 14);
}

void reply(Canvas& c, const Rgb& ink, const Rgb&) {
    cairo_move_to(c.cr(), 82, 80);
    cairo_curve_to(c.cr(), 82, 50, 66, 40, 40, 40);
    c.stroke(ink, 10);
    c.polygon({44, 20, 14, 40, 44, 60});
    c.fill(ink);
}

void trash(Canvas& c, const Rgb& ink, const Rgb& ground) {
    c.roundedRect(18, 20, 64, 10, 3);
    c.roundedRect(40, 12, 20, 10, 3);
    c.fill(ink);
    c.polygon({24, 34, 76, 34, 70, 88, 30, 88});
    c.fill(ink);
    for (int i = 0; i < 3; ++i) line(c, 38 + 12 * i, 44, 38 + 12 * i + (i - 1) * 2, 80, ground, 4);
}

void plus(Canvas& c, const Rgb& ink, const Rgb&) { plusAt(c, ink, 50, 50, 30, 14); }

void cross(Canvas& c, const Rgb& ink, const Rgb&) {
    line(c, 26, 26, 74, 74, ink, 14);
    line(c, 74, 26, 26, 74, ink, 14);
}

// Builds the outline and leaves it pending; shield and horseshoe supply the fill.
void shieldPath(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 50, 10);
    cairo_curve_to(cr, 64, 18, 76, 18, 86, 16);
    cairo_curve_to(cr, 88, 54, 76, 78, 50, 92);
    cairo_curve_to(cr, 24, 78, 12, 54, 14, 16);
    cairo_curve_to(cr, 24, 18, 36, 18, 50, 10);
    cairo_close_path(cr);
}

void shield(Canvas& c, const Rgb& ink, const Rgb& ground) {
    shieldPath(c);
    c.fill(ink);
    line(c, 50, 20, 50, 82, ground, 4);
    line(c, 22, 42, 78, 42, ground, 4);
}

void horseshoe(Canvas& c, const Rgb& ink, const Rgb& ground) {
    shieldPath(c);
    c.fill(ink);
    // Flat caps give the horseshoe square ends. The cap style is set back to round below so that
    // later strokes are unaffected.
    cairo_set_line_cap(c.cr(), CAIRO_LINE_CAP_BUTT);
    // Running the angle backwards takes the arc from the right over the top to the left, and the
    // line continues into the left arm.
    cairo_arc_negative(c.cr(), 50, 44, 20, M_PI * 0.05, M_PI * 0.95);
    cairo_line_to(c.cr(), 28, 66);
    c.stroke(ground, 9);
    // An arc of zero length merely sets the current point at the right end of the arch, from which
    // the right arm is drawn.
    cairo_arc(c.cr(), 50, 44, 20, M_PI * 0.05, M_PI * 0.05);
    cairo_line_to(c.cr(), 72, 66);
    c.stroke(ground, 9);
    cairo_set_line_cap(c.cr(), CAIRO_LINE_CAP_ROUND);
}

void sack(Canvas& c, const Rgb& ink, const Rgb& ground) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 38, 30);
    cairo_curve_to(cr, 10, 46, 10, 88, 50, 88);
    cairo_curve_to(cr, 90, 88, 90, 46, 62, 30);
    cairo_close_path(cr);
    c.fill(ink);
    c.polygon({34, 12, 50, 22, 66, 12, 62, 30, 38, 30});
    c.fill(ink);
    // The tie runs along y = 30, where neck and body meet, and separates the two ink shapes.
    line(c, 36, 30, 64, 30, ground, 4);
}

void speed(Canvas& c, const Rgb& ink, const Rgb&) {
    // Two identical chevrons 30 units apart. The second starts at x = 52 and its tip reaches 52 +
    // 48 = 100, the very edge of the design square.
    for (int i = 0; i < 2; ++i) {
        double x = 22 + 30 * i;
        c.polygon({x, 18, x + 22, 18, x + 48, 50, x + 22, 82, x, 82, x + 26, 50});
        c.fill(ink);
    }
}

void torch(Canvas& c, const Rgb& ink, const Rgb&) {
    c.polygon({42, 46, 58, 46, 54, 92, 46, 92});
    c.fill(ink);
    cairo_move_to(c.cr(), 50, 8);
    cairo_curve_to(c.cr(), 76, 28, 70, 44, 50, 44);
    cairo_curve_to(c.cr(), 30, 44, 26, 28, 42, 20);
    cairo_curve_to(c.cr(), 42, 28, 48, 30, 50, 8);
    c.fill(ink);
}

}  // namespace

// The keys are what callers ask for and often differ from the function names. One function may
// serve several keys, as person does for "players" and "person". A new glyph needs an entry here
// before draw or knows can find it.
Glyphs::Glyphs() {
    glyphs_ = {
        {"centre", house},      {"fields", fields},  {"options", gear},
        {"winners", trophy},    {"map", map},        {"messages", envelope},
        {"reports", scroll},    {"players", person}, {"alliances", banners},
        {"forum", bubbles},     {"upgrade", hammer}, {"attack", swords},
        {"training", helmet},   {"research", book},  {"improve", anvil},
        {"exchange", exchange}, {"send", cart},      {"members", group},
        {"info", info},         {"invite", invite},  {"accept", check},
        {"message", quill},     {"create", create},  {"invitations", letters},
        {"back", back},         {"next", next},      {"chevron", chevron},
        {"reply", reply},       {"delete", trash},   {"add", plus},
        {"close", cross},       {"shield", shield},  {"horseshoe", horseshoe},
        {"sack", sack},         {"speed", speed},    {"sword", singleSword},
        {"banner", banner},     {"torch", torch},    {"person", person},
    };
}

// An unknown name draws nothing and reports nothing; callers that need to tell ask knows first.
void Glyphs::draw(const std::string& name, Canvas& c, const Rgb& ink, const Rgb& ground) const {
    auto it = glyphs_.find(name);
    if (it != glyphs_.end()) it->second(c, ink, ground);
}

void Glyphs::drawOutlined(const std::string& name, Canvas& c, const Rgb& fill, const Rgb& outline,
                          double width) const {
    // The outline is the glyph drawn in the outline colour at a ring of
    // offsets: simpler than stroking every glyph's parts, and it also rims
    // the cut-outs.
    for (int i = 0; i < 12; ++i) {
        // Twelve copies, 30 degrees apart, lie on a circle of radius `width`: with a width of 5, i
        // = 0 shifts by (5, 0) and i = 3 by (0, 5). The offsets are in the units of the current
        // transform, so the rim scales with the icon.
        double angle = i * M_PI / 6;
        c.save();
        cairo_translate(c.cr(), std::cos(angle) * width, std::sin(angle) * width);
        // The outline colour stands in for ink and ground alike, making each copy a solid
        // silhouette; the real glyph has to be painted last, on top.
        draw(name, c, outline, outline);
        c.restore();
    }
    draw(name, c, fill, outline);
}

}  // namespace assetgen
