/*
 * Paints a coloured icon chosen by the first argument of a frame. icon checks the name, sets up a
 * square design box and hands over to a painter of its own or, for the simpler shapes, to a rimmed
 * glyph from Glyphs. The painters work back to front, filling a shape and then stroking the same
 * path in dark brown, so later parts cover the rims of earlier ones. Palette and glyphs are held
 * by reference and must outlive the painter.
 */
#include "assetgen/IconPainter.h"

#include <cmath>

namespace assetgen {

namespace {

// Design units of the rim around every icon shape.
constexpr double kRim = 5;

}  // namespace

// This list and the chain of names in icon must be kept in step: a name added here without a
// branch there would fall through to the last case and come out as a person.
bool IconPainter::knows(const std::string& name) const {
    for (const char* known : {"wood", "stone", "iron", "crop", "gold", "coin", "clock", "attack", "defence",
                              "cavalry-defence", "speed", "booty", "person"})
        if (name == known) return true;
    return false;
}

bool IconPainter::icon(const FrameSpec& frame, Canvas& c) const {
    // A frame without arguments gets an empty name, which knows rejects, so icon returns false
    // before any box is opened.
    const std::string name = frame.arguments.empty() ? "" : frame.arguments[0];
    if (!knows(name)) return false;
    // The shorter side sets the scale, so a frame that is not square keeps the icon undistorted,
    // starting at its origin.
    c.box(0, 0, std::min(c.width(), c.height()));
    if (name == "wood")
        wood(c);
    else if (name == "stone")
        stone(c);
    else if (name == "iron")
        iron(c);
    else if (name == "crop")
        crop(c);
    else if (name == "gold")
        coins(c);
    else if (name == "coin")
        coin(c, 50, 50, 40, 40);
    else if (name == "clock")
        clock(c);
    else if (name == "attack")
        sword(c);
    else if (name == "defence")
        shield(c, false);
    else if (name == "cavalry-defence")
        shield(c, true);
    else if (name == "speed")
        outlined(c, "speed", "green");
    else if (name == "booty")
        outlined(c, "sack", "earth");
    else
        outlined(c, "person", "skin");
    c.end();
    return true;
}

void IconPainter::outlined(Canvas& c, const std::string& glyph, const std::string& fill) const {
    // The margin of 6 on each side (6 + 88 + 6 = 100) makes room for the rim, which grows outwards
    // from the glyph. Without it the speed glyph, which reaches x = 100, would lose its rim at the
    // edge.
    c.box(6, 6, 88);
    glyphs_.drawOutlined(glyph, c, p_[fill], p_["darkBrown"], kRim);
    c.end();
}

void IconPainter::wood(Canvas& c) const {
    // Three logs seen end on, stacked two and one.
    const double logs[3][2] = {{30, 66}, {70, 66}, {50, 32}};
    // The upper log comes last because it overlaps the lower two: its underside is at 32 + 19 = 51
    // and their tops are at 66 - 19 = 47.
    for (const auto& log : logs) {
        double x = log[0], y = log[1], r = 19;
        c.roundedRect(x - r - 6, y - r, r * 2 + 6, r * 2, r);
        c.fillKeep(p_["wood"]);
        c.stroke(p_["darkBrown"], kRim);
        // The cut end is a circle shifted 4 units right of the log, so bark stays visible on its
        // left.
        c.circle(x + 4, y, r);
        c.fillRadial({0.93, 0.78, 0.55, 1}, {0.78, 0.58, 0.34, 1}, x + 4, y, r, true);
        c.stroke(p_["darkBrown"], kRim);
        for (double ring : {0.62, 0.3}) {
            c.circle(x + 4, y, r * ring);
            c.stroke(p_["woodDark"], 2.2);
        }
    }
}

void IconPainter::stone(Canvas& c) const {
    // A heap of cut blocks: lit tops, shaded fronts.
    auto block = [&](double x, double y, double w, double h, double depth) {
        c.polygon({x, y, x + depth, y - depth, x + w + depth, y - depth, x + w, y});
        c.fillKeep(p_["stone"].shade(0.3));
        c.stroke(p_["darkBrown"], kRim);
        c.polygon({x + w, y, x + w + depth, y - depth, x + w + depth, y + h - depth, x + w, y + h});
        c.fillKeep(p_["stoneDark"]);
        c.stroke(p_["darkBrown"], kRim);
        cairo_rectangle(c.cr(), x, y, w, h);
        c.fillKeep(p_["stone"]);
        c.stroke(p_["darkBrown"], kRim);
    };
    block(8, 60, 38, 28, 10);
    block(48, 60, 36, 28, 10);
    // Painted after the lower row, whose top faces reach up to y = 50, because its front comes
    // down to 30 + 28 = 58 and stands on them.
    block(26, 30, 40, 28, 12);
}

void IconPainter::iron(Canvas& c) const {
    // Two ingots, one on the other.
    auto ingot = [&](double x, double y) {
        c.polygon({x, y, x + 12, y - 16, x + 58, y - 16, x + 70, y});
        c.fillKeep(p_["steel"]);
        c.stroke(p_["darkBrown"], kRim);
        cairo_rectangle(c.cr(), x, y, 70, 20);
        c.fillVertical(p_["iron"], p_["ironDark"], y, y + 20, true);
        c.stroke(p_["darkBrown"], kRim);
    };
    ingot(6, 74);
    // The upper ingot must follow the lower one: its front ends at y = 64, over the lower one's
    // top face, which begins at 74 - 16 = 58.
    ingot(24, 44);
}

void IconPainter::crop(Canvas& c) const {
    // A sheaf: stalks fanned from a tied waist, ears at the top.
    for (int i = -3; i <= 3; ++i) {
        double angle = i * 0.16;
        // The tips lie on an ellipse around (50, 56), while the feet are just 3 units apart. For i
        // = 3 the stalk runs from x = 59 to about (73, 17), and the ear is turned by the same
        // angle.
        double tx = 50 + std::sin(angle) * 50, ty = 56 - std::cos(angle) * 44;
        cairo_move_to(c.cr(), 50 + i * 3, 92);
        cairo_line_to(c.cr(), tx, ty);
        // The same line is stroked twice, 7 wide in brown and then 3 wide in the crop colour,
        // which leaves a rim of 2 on each side.
        c.stroke(p_["darkBrown"], 7);
        cairo_move_to(c.cr(), 50 + i * 3, 92);
        cairo_line_to(c.cr(), tx, ty);
        c.stroke(p_["cropDark"], 3);
        c.save();
        cairo_translate(c.cr(), tx, ty);
        cairo_rotate(c.cr(), angle);
        c.ellipse(0, -4, 7, 15);
        c.fillKeep(p_["crop"]);
        c.stroke(p_["darkBrown"], 3.5);
        c.restore();
    }
    // The band goes on after the stalks, hiding where they crowd together.
    c.roundedRect(36, 60, 28, 10, 4);
    c.fillKeep(p_["leather"]);
    c.stroke(p_["darkBrown"], 3);
}

void IconPainter::coin(Canvas& c, double cx, double cy, double rx, double ry) const {
    c.ellipse(cx, cy, rx, ry);
    // The light centre is moved up and to the left, and the radius of 1.5 rx carries the gradient
    // across to the far edge.
    c.fillRadial(p_["goldLight"], p_["goldDark"], cx - rx * 0.35, cy - ry * 0.35, rx * 1.5, true);
    c.stroke(p_["darkBrown"], kRim);
    c.ellipse(cx, cy, rx * 0.68, ry * 0.68);
    c.stroke(p_["goldDark"], 3);
    // Flat coins get no star: in the stack 11 is below 30 * 0.6 = 18, while the standing coin has
    // equal radii and passes.
    if (ry > rx * 0.6) {
        // A four-pointed star struck into the face.
        double s = rx * 0.4;
        c.polygon({cx, cy - s, cx + s * 0.28, cy - s * 0.28, cx + s, cy, cx + s * 0.28, cy + s * 0.28, cx,
                   cy + s, cx - s * 0.28, cy + s * 0.28, cx - s, cy, cx - s * 0.28, cy - s * 0.28});
        c.fill(p_["goldDark"]);
    }
}

void IconPainter::coins(Canvas& c) const {
    // A stack of coins with one standing in front: more than a single coin.
    for (int i = 0; i < 4; ++i) coin(c, 38, 82 - i * 11, 30, 11);
    coin(c, 66, 60, 28, 28);
}

void IconPainter::clock(Canvas& c) const {
    c.circle(50, 52, 40);
    c.fillKeep(p_["cream"]);
    c.stroke(p_["darkBrown"], kRim + 1);
    c.circle(50, 52, 34);
    c.stroke(p_["leather"], 4);
    for (int i = 0; i < 12; ++i) {
        // Sine for x and minus cosine for y put mark 0 at the top and count clockwise. Every third
        // mark is longer and thicker: i = 3 runs from (72, 52) to (80, 52).
        double a = i * M_PI / 6, inner = i % 3 == 0 ? 22 : 26;
        cairo_move_to(c.cr(), 50 + std::sin(a) * inner, 52 - std::cos(a) * inner);
        cairo_line_to(c.cr(), 50 + std::sin(a) * 30, 52 - std::cos(a) * 30);
        c.stroke(p_["darkBrown"], i % 3 == 0 ? 4 : 2);
    }
    cairo_move_to(c.cr(), 50, 52);
    cairo_line_to(c.cr(), 50, 28);
    c.stroke(p_["darkBrown"], 6);
    cairo_move_to(c.cr(), 50, 52);
    cairo_line_to(c.cr(), 68, 60);
    c.stroke(p_["red"], 5);
    // The hub comes last to cover the joint of the two hands.
    c.circle(50, 52, 5);
    c.fill(p_["darkBrown"]);
}

void IconPainter::sword(Canvas& c) const {
    c.save();
    // The sword is laid out upright around the origin and turned as a whole, tip to the upper
    // right. Guard, grip and pommel follow the blade so that their rims cover its lower end.
    cairo_translate(c.cr(), 50, 50);
    cairo_rotate(c.cr(), M_PI / 4);
    c.polygon({-7, 16, -7, -34, 0, -46, 7, -34, 7, 16});
    c.fillKeep(p_["steel"]);
    c.stroke(p_["darkBrown"], kRim);
    cairo_move_to(c.cr(), 0, -38);
    cairo_line_to(c.cr(), 0, 12);
    c.stroke(p_["iron"], 2.5);
    c.roundedRect(-20, 14, 40, 9, 4);
    c.fillKeep(p_["gold"]);
    c.stroke(p_["darkBrown"], kRim - 1);
    c.roundedRect(-5, 23, 10, 18, 3);
    c.fillKeep(p_["leather"]);
    c.stroke(p_["darkBrown"], kRim - 1);
    c.circle(0, 45, 7);
    c.fillKeep(p_["gold"]);
    c.stroke(p_["darkBrown"], kRim - 1);
    c.restore();
}

void IconPainter::shield(Canvas& c, bool cavalry) const {
    cairo_t* cr = c.cr();
    // Kept as a lambda because the outline is needed again after the first stroke has used it up.
    auto path = [&] {
        cairo_move_to(cr, 50, 8);
        cairo_curve_to(cr, 64, 16, 78, 16, 88, 14);
        cairo_curve_to(cr, 90, 54, 78, 80, 50, 94);
        cairo_curve_to(cr, 22, 80, 10, 54, 12, 14);
        cairo_curve_to(cr, 22, 16, 36, 16, 50, 8);
        cairo_close_path(cr);
    };
    path();
    c.fillKeep(cavalry ? p_["green"] : p_["blue"]);
    c.stroke(p_["darkBrown"], kRim + 2);
    path();
    c.stroke(p_["gold"], 3);
    if (!cavalry) {
        cairo_move_to(cr, 50, 18);
        cairo_line_to(cr, 50, 84);
        cairo_move_to(cr, 20, 40);
        cairo_line_to(cr, 80, 40);
        c.stroke(p_["cream"], 8);
        return;
    }
    // A horseshoe on the shield: defence against riders.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc_negative(cr, 50, 42, 19, M_PI * 0.1, M_PI * 0.9);
    cairo_line_to(cr, 32, 70);
    // A new subpath begins at the start of the arch, about (68, 48), so that the right leg can be
    // added and both legs stroked together.
    cairo_move_to(cr, 50 + 19 * std::cos(M_PI * 0.1), 42 + 19 * std::sin(M_PI * 0.1));
    cairo_line_to(cr, 68, 70);
    c.stroke(p_["darkBrown"], 13);
    // The path is repeated for the steel: 8 over 13 leaves a rim of 2.5 along each side. With flat
    // caps both strokes end level at y = 70.
    cairo_arc_negative(cr, 50, 42, 19, M_PI * 0.1, M_PI * 0.9);
    cairo_line_to(cr, 32, 70);
    cairo_move_to(cr, 50 + 19 * std::cos(M_PI * 0.1), 42 + 19 * std::sin(M_PI * 0.1));
    cairo_line_to(cr, 68, 70);
    c.stroke(p_["steel"], 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

}  // namespace assetgen
