/*
 * Turns a frame request into a picture of one unit. The type is looked up in the catalog, its look
 * is checked, its colours are resolved once into a Colours set, and the portrait or card framing
 * takes over. A framing paints its background, opens a box for the figure, closes it and then adds
 * the initial on top. Figure code works in fixed design coordinates inside that box, so the same
 * numbers serve both framings. Everything is painted back to front, so the order of the calls
 * decides what covers what.
 */
#include "assetgen/UnitPainter.h"

#include <cmath>

namespace assetgen {

namespace {

// Rim width shared by the filled shapes and the limbs.
constexpr double kLine = 2.2;

void line(Canvas& c, double x0, double y0, double x1, double y1, const Rgb& ink, double width) {
    cairo_move_to(c.cr(), x0, y0);
    cairo_line_to(c.cr(), x1, y1);
    c.stroke(ink, width);
}

// A limb or pole: a dark stroke with a coloured one inside, so that it has
// the same rim as the filled shapes.
void limb(Canvas& c, double x0, double y0, double x1, double y1, const Rgb& fill, const Rgb& rim,
          double width) {
    // The rim adds kLine on both sides: a limb 7 wide gets a dark stroke of 11.4, of which 2.2
    // stays visible along each edge. The dark stroke must come first or it would cover the fill.
    line(c, x0, y0, x1, y1, rim, width + kLine * 2);
    line(c, x0, y0, x1, y1, fill, width);
}

void shape(Canvas& c, std::initializer_list<double> xy, const Rgb& fill, const Rgb& rim) {
    c.polygon(xy);
    // The fill keeps the path so that the stroke can trace the same outline.
    c.fillKeep(fill);
    c.stroke(rim, kLine);
}

}  // namespace

// Keep this in step with the drawing methods. They end their choices in a plain else, so an engine
// with an unlisted weapon would come out as a thrower and a rider would get the sword; a foot
// soldier would simply stand there unarmed. This test is what stops such looks from being painted.
bool UnitPainter::knowsLook(const UnitLook& look) const {
    if (look.figure == "engine") return look.weapon == "ram" || look.weapon == "thrower";
    if (look.figure == "mounted")
        return look.weapon == "sword" || look.weapon == "lance" || look.weapon == "shield";
    if (look.figure == "foot")
        for (const char* w : {"pike", "shield", "sword", "bow", "crossbow", "bundle"})
            if (look.weapon == w) return true;
    return false;
}

bool UnitPainter::paint(const FrameSpec& frame, Canvas& c) const {
    const UnitType* unit = catalog_.unit(frame.type);
    const std::string framing = frame.arguments.empty() ? "" : frame.arguments[0];
    // The null test comes first, because the look is read through the pointer.
    if (!unit || !knowsLook(unit->look)) return false;
    // The values follow the field order of Colours: tunic, trim, horse, line, skin. A look without
    // a horse colour falls back to wood. The engines have no tunic, so they use that colour for
    // their timber and the trim for their fittings.
    Colours k{colour(unit->look.tunic), colour(unit->look.trim),
              unit->look.horse.empty() ? colour("wood") : colour(unit->look.horse), colour("darkBrown"),
              colour("skin")};
    if (framing == "portrait")
        portrait(c, *unit, k);
    else if (framing == "card")
        card(c, *unit, k);
    else
        return false;
    return true;
}

void UnitPainter::badge(Canvas& c, const std::string& initial, double cx, double cy, double r,
                        const Colours& k) const {
    c.circle(cx, cy, r);
    // The gradient's centre sits a third of the radius up and to the left, which makes the disc
    // look domed and lit from there.
    c.fillRadial(k.tunic.shade(0.2), k.tunic.shade(-0.4), cx - r / 3, cy - r / 3, r * 1.4, true);
    // The lower limits keep thin lines visible on small badges: the gold ring stays at 1.2 once r
    // falls below 7.5, and the letter's rim at 0.6 below 10.
    c.stroke(colour("gold"), std::max(1.2, r * 0.16));
    Rgb rim = colour("darkBrown");
    c.text(initial, Font::SerifBold, r * 1.4, cx, cy, colour("cream"), &rim, std::max(0.6, r * 0.06));
}

void UnitPainter::portrait(Canvas& c, const UnitType& unit, const Colours& k) const {
    double side = std::min(c.width(), c.height());
    // Large portraits keep a margin, so the square button behind them shows.
    double inset = side >= 80 ? 5 : 1, plate = side - inset * 2;
    c.roundedRect(inset, inset, plate, plate, plate * 0.14);
    // One path serves both fills and the stroke after them, so no new shape may be started in
    // between.
    c.fillGrain(colour("paper"), colour("paperShade"), plate / 8, unsigned(unit.ident), true);
    c.fillRadial({1, 1, 1, 0.15}, k.tunic.withAlpha(0.28), side * 0.45, side * 0.35, plate * 0.8, true);
    c.stroke(k.tunic.shade(-0.2), std::max(1.5, plate * 0.045));
    // A plate of 70 at inset 5 gives the figure a box of 64.4 that starts at 8.5 across and 6.4
    // down.
    c.box(inset + plate * 0.05, inset + plate * 0.02, plate * 0.92);
    figure(c, unit.look, k);
    c.end();
    double r = plate * 0.15;
    // Drawn after the box is closed, so these are canvas units and the badge covers the figure's
    // corner. With a plate of 70 at inset 5, r is 10.5 and the centre lies at 62.4 both ways, 2.1
    // short of touching the plate's edge.
    badge(c, unit.name.substr(0, 1), inset + plate - r - plate * 0.03, inset + plate - r - plate * 0.03, r,
          k);
}

void UnitPainter::card(Canvas& c, const UnitType& unit, const Colours& k) const {
    double w = c.width(), h = c.height();
    m_.leatherPlate(c, 0, 0, w, h, 14, false, unsigned(unit.ident) * 7);
    // Inset by 9, so the leather underneath shows as a frame round the paper.
    c.roundedRect(9, 9, w - 18, h - 18, 9);
    c.fillGrain(colour("paper"), colour("paperShade"), 18, unsigned(unit.ident) * 3, true);
    c.fillRadial({1, 1, 1, 0.2}, k.tunic.withAlpha(0.22), w / 2, h * 0.35, h * 0.7, true);
    c.stroke(colour("darkBrown").withAlpha(0.7), 1.5);
    // The shadow's height is derived from the width, like the figure's box, so it stays at the
    // feet however tall the card is. It must be painted before the figure that stands on it.
    c.ellipse(w / 2, 14 + 0.9 * (w - 20), (w - 40) / 2, 10);
    c.fill(colour("earth").withAlpha(0.5));
    c.box(10, 12, w - 20);
    figure(c, unit.look, k);
    c.end();
    // A ribbon in the unit's colour carries its initial.
    double top = h - 46, bottom = h - 16;
    // Each end is notched: the corners lie at 14 and w - 14, while the points at mid-height lie 10
    // further in. The trim lines start at 26, inside the notches.
    c.polygon({14, top, w - 14, top, w - 24, (top + bottom) / 2, w - 14, bottom, 14, bottom, 24,
               (top + bottom) / 2});
    c.fillVertical(k.tunic.shade(0.15), k.tunic.shade(-0.25), top, bottom, true);
    c.stroke(colour("darkBrown"), 1.8);
    line(c, 26, top + 4, w - 26, top + 4, k.trim, 1.5);
    line(c, 26, bottom - 4, w - 26, bottom - 4, k.trim, 1.5);
    Rgb rim = colour("darkBrown");
    c.text(unit.name.substr(0, 1), Font::SerifBold, 26, w / 2, (top + bottom) / 2, colour("cream"), &rim,
           1.5);
}

void UnitPainter::figure(Canvas& c, const UnitLook& look, const Colours& k) const {
    if (look.figure == "engine") {
        look.weapon == "ram" ? ram(c, k) : thrower(c, k);
    } else if (look.figure == "mounted") {
        // The horse goes first so that the rider sits on top of it. Only the shield rider's horse
        // wears the cloth.
        horse(c, k, look.weapon == "shield");
        rider(c, look.weapon, k);
    } else {
        soldier(c, look.weapon, k);
    }
}

// Starts with what is carried on the back, the bundle's pack or the bow's quiver, so that the body
// hides part of it. Legs and arms follow, then the tunic over their upper ends, the head and its
// headgear, the hands, and the weapon in front of all.
void UnitPainter::soldier(Canvas& c, const std::string& weapon, const Colours& k) const {
    const Rgb hose = colour("darkBrown").shade(0.3);
    if (weapon == "bundle") {
        c.roundedRect(52, 28, 30, 38, 8);
        c.fillKeep(colour("earth"));
        c.stroke(k.line, kLine);
        line(c, 54, 40, 80, 40, colour("woodDark"), 2);
    }
    if (weapon == "bow") {
        c.polygon({60, 30, 70, 24, 76, 54, 66, 58});
        c.fillKeep(colour("leather"));
        c.stroke(k.line, kLine);
        for (double x : {68.0, 72.0}) line(c, x, 26, x + 2, 18, colour("cream"), 2.5);
    }
    limb(c, 44, 66, 43, 88, hose, k.line, 7);
    limb(c, 56, 66, 57, 88, hose, k.line, 7);
    // The shoes run from y 86 to 92, which sets the ground line for the figure.
    c.roundedRect(37, 86, 10, 6, 2);
    c.roundedRect(53, 86, 10, 6, 2);
    c.fill(k.line);
    limb(c, 36, 42, 28, 60, k.tunic, k.line, 7);
    limb(c, 64, 42, 72, 58, k.tunic, k.line, 7);
    shape(c, {36, 38, 64, 38, 70, 70, 30, 70}, k.tunic, k.line);
    // The band starts at 31 because the tunic's slanting side has reached about 31.1 at y 64.
    cairo_rectangle(c.cr(), 31, 64, 38.5, 5);
    c.fill(k.trim);
    cairo_rectangle(c.cr(), 34, 51, 32, 4);
    c.fill(colour("leatherDark"));
    c.circle(50, 27, 10);
    c.fillKeep(k.skin);
    c.stroke(k.line, kLine);
    headgear(c, weapon, k, 50, 27);
    // The hands sit one unit below the ends of the arms. If an arm moves, its hand must move too,
    // and so must the weapons drawn to meet it.
    for (const auto& hand : {std::pair{28.0, 61.0}, std::pair{72.0, 59.0}}) {
        c.circle(hand.first, hand.second, 4);
        c.fillKeep(k.skin);
        c.stroke(k.line, 1.6);
    }
    weaponFor(c, weapon, k);
}

// Picks the headgear by weapon, as a look is not asked for one of its own. All offsets are
// relative to the head's centre at x, y. With y growing downwards, an arc from pi to 2 pi is the
// upper half of the circle.
void UnitPainter::headgear(Canvas& c, const std::string& weapon, const Colours& k, double x, double y) const {
    cairo_t* cr = c.cr();
    Rgb steel = colour("steel");
    if (weapon == "pike") {
        c.ellipse(x, y - 6, 16, 3.5);
        c.fillKeep(steel);
        c.stroke(k.line, 1.8);
        // The dome is left open at the bottom, where it meets the brim; filling closes the area by
        // itself, but the stroke draws no base line.
        cairo_arc(cr, x, y - 7, 9, M_PI, 2 * M_PI);
        c.fillKeep(steel);
        c.stroke(k.line, 1.8);
    } else if (weapon == "shield" || weapon == "crossbow") {
        cairo_arc(cr, x, y - 1, 11, M_PI, 2 * M_PI);
        // Closing the path gives the helmet a stroked lower edge.
        cairo_close_path(cr);
        c.fillKeep(weapon == "shield" ? steel : colour("iron"));
        c.stroke(k.line, 1.8);
        // The steel helmet gets a bar down the middle of the face, the iron one a thin strap at
        // the side.
        if (weapon == "shield")
            line(c, x, y - 1, x, y + 7, k.line, 2.6);
        else
            line(c, x - 10, y, x - 8, y + 9, colour("leatherDark"), 1.5);
    } else if (weapon == "sword") {
        cairo_move_to(cr, x - 12, y + 8);
        // The outer curve runs over the head and the inner one comes back beneath it, leaving an
        // opening through which the face painted earlier still shows.
        cairo_curve_to(cr, x - 14, y - 16, x + 14, y - 16, x + 12, y + 8);
        cairo_line_to(cr, x + 8, y + 2);
        cairo_curve_to(cr, x + 8, y - 8, x - 8, y - 8, x - 8, y + 2);
        cairo_close_path(cr);
        c.fillKeep(k.trim.shade(-0.3));
        c.stroke(k.line, 1.8);
    } else if (weapon == "bow") {
        cairo_arc(cr, x, y - 3, 10, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        c.fillKeep(k.tunic.shade(-0.25));
        c.stroke(k.line, 1.8);
        cairo_move_to(cr, x + 4, y - 10);
        cairo_curve_to(cr, x + 14, y - 22, x + 20, y - 18, x + 22, y - 24);
        c.stroke(k.trim, 3);
    } else if (weapon == "bundle") {
        c.ellipse(x, y - 5, 19, 4);
        c.fillKeep(colour("crop"));
        c.stroke(k.line, 1.8);
        cairo_arc(cr, x, y - 6, 8, M_PI, 2 * M_PI);
        c.fillKeep(colour("crop"));
        c.stroke(k.line, 1.8);
    }
}

// Coordinates here are absolute and fitted to the soldier's hands near (28, 61) and (72, 59). As
// this runs after the hands, a shield covers the one that holds it.
void UnitPainter::weaponFor(Canvas& c, const std::string& weapon, const Colours& k) const {
    Rgb steel = colour("steel"), wood = colour("wood");
    if (weapon == "pike") {
        limb(c, 73, 92, 77, 10, wood, k.line, 3);
        // The head overlaps the pole from y 10 to 16, so it is drawn second to hide the pole's
        // end.
        shape(c, {73.5, 12, 77, 0, 81, 11, 77, 16}, steel, k.line);
    } else if (weapon == "shield") {
        shape(c, {22, 40, 46, 40, 46, 62, 34, 82, 22, 62}, k.trim, k.line);
        line(c, 34, 44, 34, 74, k.tunic, 4);
        line(c, 25, 54, 43, 54, k.tunic, 4);
        limb(c, 73, 90, 74, 46, wood, k.line, 2.5);
        shape(c, {71, 48, 74, 36, 77, 48}, steel, k.line);
    } else if (weapon == "sword") {
        c.circle(26, 62, 10);
        c.fillKeep(k.trim);
        c.stroke(k.line, kLine);
        c.circle(26, 62, 3);
        c.fill(colour("iron"));
        shape(c, {72, 56, 84, 22, 88, 20, 87, 25, 76, 58}, steel, k.line);
        limb(c, 68, 55, 80, 60, colour("gold"), k.line, 2.5);
    } else if (weapon == "bow") {
        // The curve is laid out twice because stroking uses the path up. The dark stroke of 6
        // under the wooden one of 3 leaves a rim of 1.5 on each side; both copies must stay equal.
        cairo_move_to(c.cr(), 28, 16);
        cairo_curve_to(c.cr(), 10, 36, 10, 70, 28, 88);
        c.stroke(k.line, 6);
        cairo_move_to(c.cr(), 28, 16);
        cairo_curve_to(c.cr(), 10, 36, 10, 70, 28, 88);
        c.stroke(wood, 3);
        line(c, 28, 16, 28, 88, colour("cream"), 1.2);
        line(c, 22, 61, 62, 61, k.line, 1.6);
    } else if (weapon == "crossbow") {
        limb(c, 30, 56, 76, 54, wood, k.line, 4);
        cairo_move_to(c.cr(), 74, 40);
        cairo_curve_to(c.cr(), 82, 48, 82, 60, 74, 68);
        c.stroke(k.line, 6);
        cairo_move_to(c.cr(), 74, 40);
        cairo_curve_to(c.cr(), 82, 48, 82, 60, 74, 68);
        c.stroke(steel, 3);
        // Both halves of the string meet at (60, 55) behind the bow's ends, so it looks drawn.
        line(c, 74, 40, 60, 55, colour("cream"), 1.2);
        line(c, 74, 68, 60, 55, colour("cream"), 1.2);
    } else if (weapon == "bundle") {
        limb(c, 24, 92, 27, 24, wood, k.line, 3);
        c.ellipse(66, 72, 6, 7);
        c.fillKeep(colour("leather"));
        c.stroke(k.line, 1.6);
    }
}

// The horse faces right. Legs and neck come before the barrel, which covers their joins; the head,
// ear and eye follow.
void UnitPainter::horse(Canvas& c, const Colours& k, bool caparison) const {
    Rgb coat = k.horse, rim = k.line;
    cairo_move_to(c.cr(), 22, 56);
    cairo_curve_to(c.cr(), 10, 60, 10, 74, 14, 82);
    c.stroke(rim, 5);
    // Legs left of x 50 slant 2 units to the left and the others 2 to the right: 28 ends at 26, 70
    // at 72.
    for (double x : {28.0, 36.0, 62.0, 70.0})
        limb(c, x, 64, x + (x < 50 ? -2 : 2), 90, coat.shade(-0.1), rim, 5);
    shape(c, {64, 54, 72, 28, 80, 26, 84, 34, 76, 60}, coat, rim);
    c.ellipse(48, 60, 28, 13);
    c.fillKeep(coat);
    c.stroke(rim, kLine);
    // The head is an ellipse turned by 0.55 radians, about 32 degrees, clockwise on the canvas, so
    // the muzzle points down and forward. Restoring the state returns the ear and eye to the
    // horse's own coordinates.
    c.save();
    cairo_translate(c.cr(), 84, 36);
    cairo_rotate(c.cr(), 0.55);
    c.ellipse(0, 0, 11, 6);
    c.fillKeep(coat);
    c.stroke(rim, kLine);
    c.restore();
    shape(c, {76, 27, 79, 19, 81, 28}, coat, rim);
    c.circle(84, 33, 1.5);
    c.fill(rim);
    // The cloth goes over the finished body and the tops of the legs; its zigzag lower edge leaves
    // the hooves visible.
    if (caparison) {
        shape(c, {24, 52, 72, 52, 74, 76, 64, 72, 54, 78, 44, 72, 34, 78, 22, 74}, k.tunic, rim);
        line(c, 24, 70, 74, 70, k.trim, 2.5);
    }
}

// Placed to fit the horse's back, so the two must be moved together. The face is painted for each
// rider, and the headgear then goes over it.
void UnitPainter::rider(Canvas& c, const std::string& weapon, const Colours& k) const {
    limb(c, 46, 50, 50, 70, colour("darkBrown").shade(0.3), k.line, 6);
    limb(c, 54, 34, 62, 44, k.tunic, k.line, 6);
    shape(c, {38, 28, 56, 28, 58, 52, 36, 52}, k.tunic, k.line);
    cairo_rectangle(c.cr(), 37, 47, 21, 4);
    c.fill(k.trim);
    c.circle(47, 20, 8);
    c.fillKeep(k.skin);
    c.stroke(k.line, kLine);
    if (weapon == "shield") {
        // The knight's great helm hides the face.
        c.roundedRect(38, 10, 18, 19, 3);
        c.fillKeep(colour("steel"));
        c.stroke(k.line, 1.8);
        line(c, 40, 18, 54, 18, k.line, 2);
        shape(c, {26, 32, 44, 32, 44, 48, 35, 62, 26, 48}, k.trim, k.line);
        line(c, 35, 35, 35, 56, k.tunic, 3.5);
        limb(c, 62, 44, 76, 12, colour("steel"), k.line, 3);
    } else if (weapon == "lance") {
        cairo_arc(c.cr(), 47, 19, 9, M_PI, 2 * M_PI);
        cairo_close_path(c.cr());
        c.fillKeep(colour("steel"));
        c.stroke(k.line, 1.8);
        limb(c, 26, 58, 98, 10, colour("wood"), k.line, 3);
        shape(c, {84, 20, 96, 12, 84, 26}, k.trim, k.line);
    } else {
        cairo_arc(c.cr(), 47, 17, 9, M_PI, 2 * M_PI);
        cairo_close_path(c.cr());
        c.fillKeep(k.tunic.shade(-0.3));
        c.stroke(k.line, 1.8);
        shape(c, {62, 44, 74, 10, 78, 8, 78, 13, 66, 46}, colour("steel"), k.line);
    }
    // The hand is painted last so that it closes over the weapon; on the foot soldier the weapon
    // lies over the hand instead.
    c.circle(62, 44, 3.5);
    c.fillKeep(k.skin);
    c.stroke(k.line, 1.4);
}

void UnitPainter::ram(Canvas& c, const Colours& k) const {
    Rgb wood = k.tunic;
    shape(c, {12, 48, 50, 22, 88, 48}, wood.shade(0.1), k.line);
    // Planks start along the roof's slopes, which rise 26 over 38, or about 0.68 per unit. At x 29
    // that gives 48 - 11.56 + 2 = 38.44; the extra 2 keeps the plank's top below the roof's rim.
    for (double x = 20; x < 84; x += 9)
        line(c, x, 48 - (x < 50 ? (x - 12) : (88 - x)) * 0.68 + 2, x, 47, wood.shade(-0.3), 1.2);
    cairo_rectangle(c.cr(), 16, 48, 68, 22);
    c.fillKeep(colour("darkBrown").withAlpha(0.75));
    c.stroke(k.line, kLine);
    // The beam is longer than the walls, 6 to 90 against 16 to 84, so it sticks out at both ends,
    // and its head covers the right one.
    c.roundedRect(6, 55, 84, 9, 4);
    c.fillKeep(colour("wood"));
    c.stroke(k.line, kLine);
    c.roundedRect(86, 52, 12, 15, 3);
    c.fillKeep(k.trim);
    c.stroke(k.line, kLine);
    for (double x : {26.0, 50.0, 74.0}) {
        c.circle(x, 80, 10);
        c.fillKeep(colour("woodDark"));
        c.stroke(k.line, kLine);
        c.circle(x, 80, 3);
        c.fill(k.trim);
    }
}

void UnitPainter::thrower(Canvas& c, const Colours& k) const {
    Rgb wood = k.tunic;
    c.roundedRect(8, 68, 84, 9, 3);
    c.fillKeep(wood);
    c.stroke(k.line, kLine);
    // The points go round the outer triangle and back along an inner one, which leaves the frame
    // hollow between its legs.
    shape(c, {38, 70, 52, 34, 66, 70, 60, 70, 52, 46, 44, 70}, wood.shade(0.1), k.line);
    // The throwing arm is two limbs that share the pivot at (52, 38): the long one ends under the
    // stone, the short one at the counterweight. Both are drawn before the things that hide their
    // ends.
    limb(c, 52, 38, 16, 14, colour("wood"), k.line, 4);
    limb(c, 52, 38, 70, 46, colour("wood"), k.line, 4);
    c.roundedRect(62, 46, 18, 16, 2);
    c.fillKeep(k.trim);
    c.stroke(k.line, kLine);
    c.circle(14, 12, 7);
    c.fillKeep(colour("stone"));
    c.stroke(k.line, kLine);
    // Centre 82 plus radius 10 puts the wheels on the ground line at 92.
    for (double x : {22.0, 78.0}) {
        c.circle(x, 82, 10);
        c.fillKeep(colour("woodDark"));
        c.stroke(k.line, kLine);
        c.circle(x, 82, 3);
        c.fill(k.trim);
    }
}

}  // namespace assetgen
