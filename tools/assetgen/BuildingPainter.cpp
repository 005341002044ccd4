/*
 * Draws a building from its catalog look: the shape's name selects a drawing method from a table,
 * and the type's two colours and a common outline colour go with it. Square pictures are drawn in
 * design units inside a centred square and get a badge with the name's initial last, on top.
 * Frames more than twice as wide as high take another path and show a palisade with a gatehouse,
 * whatever the shape. The drawing methods share a few part helpers and paint from back to front,
 * so the order of their calls decides what covers what.
 */
#include "assetgen/BuildingPainter.h"

#include <cmath>
#include <cstdlib>

namespace assetgen {

namespace {

constexpr double kLine = 2.2;

void line(Canvas& c, double x0, double y0, double x1, double y1, const Rgb& ink, double width) {
    cairo_move_to(c.cr(), x0, y0);
    cairo_line_to(c.cr(), x1, y1);
    c.stroke(ink, width);
}

// A type without a name gets a question mark on its badge.
std::string initialOf(const std::string& name) { return name.empty() ? "?" : name.substr(0, 1); }

}  // namespace

// Keeps references to both arguments, so the materials and the catalog must outlive the painter.
BuildingPainter::BuildingPainter(const Materials& materials, const Catalog& catalog)
    : m_(materials), catalog_(catalog) {
    // The keys are the shape names a catalog look may use. "wall" leads to rampart() because
    // wall() is the helper that draws a single wall. A new shape needs an entry here, or knows()
    // rejects it and paint() returns false.
    shapes_ = {{"hall", &BuildingPainter::hall},     {"barn", &BuildingPainter::barn},
               {"loft", &BuildingPainter::loft},     {"yard", &BuildingPainter::yard},
               {"drill", &BuildingPainter::drill},   {"lore", &BuildingPainter::lore},
               {"forge", &BuildingPainter::forge},   {"stable", &BuildingPainter::stable},
               {"shed", &BuildingPainter::shed},     {"market", &BuildingPainter::market},
               {"range", &BuildingPainter::range},   {"embassy", &BuildingPainter::embassy},
               {"wall", &BuildingPainter::rampart},  {"wagon", &BuildingPainter::wagon},
               {"forest", &BuildingPainter::forest}, {"quarry", &BuildingPainter::quarry},
               {"mine", &BuildingPainter::mine},     {"farm", &BuildingPainter::farm}};
}

bool BuildingPainter::paint(const FrameSpec& frame, Canvas& c) const {
    // A frame's own type wins; only when it is 0 does the first argument count. Without arguments,
    // or with text that is not a number, the identifier is 0.
    int ident =
        frame.type != 0 ? frame.type : (frame.arguments.empty() ? 0 : std::atoi(frame.arguments[0].c_str()));
    const BuildingType* type = catalog_.building(ident);
    // Checking the shape here, before anything is drawn, also keeps the at() below from throwing
    // on an unlisted name.
    if (!type || !knows(type->look.shape)) return false;
    Colours k{colour(type->look.main), colour(type->look.accent), colour("darkBrown")};
    // A frame of 600x150 becomes a strip; one of 200x100 is exactly twice as wide as high and is
    // still drawn as a square.
    if (c.width() > c.height() * 2) {
        strip(c, *type, k);
        return true;
    }
    // The shorter side sets the size and the rest is split evenly: 200x100 gives a square of 100
    // that starts at x 50, y 0.
    double side = std::min(c.width(), c.height());
    c.box((c.width() - side) / 2, (c.height() - side) / 2, side);
    // The table holds pointers to member functions, so the object to call them on is passed as the
    // first argument.
    shapes_.at(type->look.shape)(*this, c, k);
    // Comes after the shape so that nothing covers it; with radius 13 it takes up 72 to 98 in both
    // directions, the lower right corner.
    badge(c, initialOf(type->name), 85, 85, 13);
    c.end();
    return true;
}

// All measures follow from r, so the badge keeps its look at any size. The gradient's centre sits
// a third of r up and to the left, which makes the disc look lit from there. For r 13 the gold rim
// is 2.34 wide and the letter 18.85 high.
void BuildingPainter::badge(Canvas& c, const std::string& initial, double cx, double cy, double r) const {
    c.circle(cx, cy, r);
    c.fillRadial(colour("leatherLight"), colour("leatherDark"), cx - r / 3, cy - r / 3, r * 1.4, true);
    c.stroke(colour("gold"), r * 0.18);
    c.text(initial, Font::SerifBold, r * 1.45, cx, cy, colour("cream"));
}

// Call it first: the building is painted over this patch. The ellipse is laid out a second time
// because the plain fill, unlike fillKeep, does not leave the path for the stroke.
void BuildingPainter::ground(Canvas& c, const Rgb& tint) const {
    c.ellipse(50, 84, 47, 11);
    c.fill(tint.withAlpha(0.85));
    c.ellipse(50, 84, 47, 11);
    c.stroke(colour("darkBrown").withAlpha(0.35), 1.5);
}

// Top and bottom are both y positions, while w is a width: the hall's wall, with x 18, top 48, w
// 64 and bottom 84, is 64 wide and 36 high. The true passed to the gradient fill goes with the
// outline that is stroked straight after it.
void BuildingPainter::wall(Canvas& c, double x, double top, double w, double bottom, const Rgb& col,
                           const Colours& k) const {
    cairo_rectangle(c.cr(), x, top, w, bottom - top);
    c.fillVertical(col.shade(0.12), col.shade(-0.18), top, bottom, true);
    c.stroke(k.line, kLine);
}

// The eaves reach 5 units past the wall on both sides. Callers put them 2 units below the wall's
// top, so the roof, drawn second, covers the wall's upper edge.
void BuildingPainter::roof(Canvas& c, double x, double eaves, double w, double peak, const Rgb& col,
                           const Colours& k) const {
    c.polygon({x - 5, eaves, x + w / 2, peak, x + w + 5, eaves});
    c.fillVertical(col.shade(0.15), col.shade(-0.25), peak, eaves, true);
    c.stroke(k.line, kLine);
    // Both ends of a course climb their slopes by the same share t, so the line is level and ends
    // on the roof's edges. For the hall (x 18, w 64, eaves 50, peak 14), t 0.33 gives a line at y
    // 38.1 from x 25.2 to 74.8.
    for (double t : {0.33, 0.66})
        line(c, x - 5 + (w / 2 + 5) * t, eaves - (eaves - peak) * t, x + w + 5 - (w / 2 + 5) * t,
             eaves - (eaves - peak) * t, col.shade(-0.35), 1.2);
}

// The corner radius is half the width, which turns the top into a half circle. The outline is made
// w / 2 taller than the door: the hall's, 14 wide from 64 to 84, is laid out 27 high.
void BuildingPainter::door(Canvas& c, double x, double w, double top, double bottom, const Colours& k) const {
    c.roundedRect(x, top, w, bottom - top + w / 2, w / 2);
    // A cairo clip can only get smaller, so it takes the matching restore() to lift it for
    // whatever is drawn next.
    c.save();
    cairo_rectangle(c.cr(), x - 1, top - 1, w + 2, bottom - top + 1);
    cairo_clip(c.cr());
    c.roundedRect(x, top, w, bottom - top + w / 2, w / 2);
    c.fillKeep(colour("woodDark"));
    c.stroke(k.line, kLine);
    c.restore();
}

void BuildingPainter::window(Canvas& c, double x, double y, double size, const Colours& k) const {
    cairo_rectangle(c.cr(), x, y, size, size);
    c.fillKeep(colour("goldLight"));
    c.stroke(k.line, 1.6);
    line(c, x + size / 2, y, x + size / 2, y + size, k.line, 1.2);
}

// The base is the pole's foot and height counts upwards from it. The cloth has a fixed size, so a
// taller pole only raises it: the hall's base 16 and height 14 put the top of pole and cloth at y
// 2.
void BuildingPainter::flag(Canvas& c, double x, double base, double height, const Rgb& col,
                           const Colours& k) const {
    line(c, x, base, x, base - height, k.line, 2);
    c.polygon({x + 1, base - height, x + 18, base - height + 4, x + 1, base - height + 10});
    c.fillKeep(col);
    c.stroke(k.line, 1.2);
}

void BuildingPainter::fence(Canvas& c, double x0, double x1, double y, const Colours& k) const {
    line(c, x0, y - 6, x1, y - 6, colour("wood"), 2);
    // The extra 0.1 keeps a post due exactly at x1 from being lost to rounding. If the length is
    // no multiple of 7 the rail runs past the last post: from 6 to 94 the posts end at 90.
    for (double x = x0; x <= x1 + 0.1; x += 7) line(c, x, y, x, y - 10, colour("woodDark"), 2.2);
    (void)k;
}

// The point (x, y) is the foot of the trunk and all lengths scale with size. At y 86 and size 60
// the trunk starts at 59 and the crown spans 11 to 65, so the crown, painted second, hides the
// trunk's top.
void BuildingPainter::tree(Canvas& c, double x, double y, double size, const Rgb& leaves,
                           const Colours& k) const {
    cairo_rectangle(c.cr(), x - size * 0.08, y - size * 0.45, size * 0.16, size * 0.45);
    c.fillKeep(colour("woodDark"));
    c.stroke(k.line, 1.4);
    c.polygon({x - size * 0.42, y - size * 0.35, x, y - size * 1.25, x + size * 0.42, y - size * 0.35});
    c.fillVertical(leaves.shade(0.2), leaves.shade(-0.25), y - size * 1.25, y - size * 0.35, true);
    c.stroke(k.line, 1.6);
}

// Here (x, y) is the lower left corner and the rock rises h above it. The peak lies at 0.55 of the
// width, and the crack starts there and runs down inside the outline.
void BuildingPainter::rock(Canvas& c, double x, double y, double w, double h, const Rgb& stone,
                           const Colours& k) const {
    c.polygon({x, y, x + w * 0.15, y - h * 0.8, x + w * 0.55, y - h, x + w * 0.9, y - h * 0.7, x + w, y});
    c.fillVertical(stone.shade(0.25), stone.shade(-0.2), y - h, y, true);
    c.stroke(k.line, kLine);
    line(c, x + w * 0.55, y - h, x + w * 0.5, y - h * 0.3, stone.shade(-0.35), 1.2);
}

// Draws whole stakes only, so a remainder narrower than 7 units at the right end stays empty.
// Spans that should close fully need a multiple of 7, such as the rampart's 4 to 32, which holds
// four.
void BuildingPainter::stakes(Canvas& c, double x0, double x1, double bottom, double height, const Rgb& wood,
                             const Colours& k) const {
    double step = 7;
    for (double x = x0; x + step <= x1 + 0.1; x += step) {
        // Makes every second stake 2 units taller. Starting at 4, the positions 4, 11, 18 and 25
        // divide to 0, 1, 2 and 3, which alternate between even and odd. The 7 here has to match
        // step, or the pattern becomes uneven.
        double top = bottom - height - ((int(x) / 7) % 2) * 2;
        c.polygon({x, bottom, x, top, x + step / 2, top - 5, x + step, top, x + step, bottom});
        c.fillVertical(wood.shade(0.15), wood.shade(-0.25), top - 5, bottom, true);
        c.stroke(k.line, 1.4);
    }
}

void BuildingPainter::hall(Canvas& c, const Colours& k) const {
    ground(c, colour("grass"));
    wall(c, 18, 48, 64, 84, k.accent, k);
    for (double x : {30.0, 70.0}) line(c, x, 48, x, 84, k.line, 1.6);
    // Posts and beam go on before the roof, door and windows, which then cover the parts they
    // overlap.
    line(c, 18, 62, 82, 62, k.line, 1.6);
    roof(c, 18, 50, 64, 14, k.main, k);
    door(c, 43, 14, 64, 84, k);
    window(c, 22, 66, 7, k);
    window(c, 71, 66, 7, k);
    flag(c, 50, 16, 14, k.main.shade(0.2), k);
}

void BuildingPainter::barn(Canvas& c, const Colours& k) const {
    ground(c, colour("earth"));
    wall(c, 10, 52, 80, 84, k.main, k);
    // The boards run over the whole wall; the door painted further down hides those behind it.
    for (double x = 16; x < 90; x += 8) line(c, x, 53, x, 83, k.main.shade(-0.3), 1.1);
    c.polygon({5, 53, 18, 34, 50, 22, 82, 34, 95, 53});
    c.fillVertical(k.main.shade(-0.1), k.main.shade(-0.45), 22, 53, true);
    c.stroke(k.line, kLine);
    cairo_rectangle(c.cr(), 34, 60, 32, 24);
    c.fillKeep(k.accent);
    c.stroke(k.line, kLine);
    line(c, 34, 60, 66, 84, k.line, 1.8);
    line(c, 66, 60, 34, 84, k.line, 1.8);
    line(c, 50, 60, 50, 84, k.line, 1.8);
}

void BuildingPainter::loft(Canvas& c, const Colours& k) const {
    ground(c, colour("grass"));
    // The stilts start at 62, exactly where the wall above them ends.
    for (double x : {28.0, 44.0, 56.0, 72.0}) line(c, x, 62, x, 86, colour("woodDark"), 3.2);
    wall(c, 22, 34, 56, 62, k.main, k);
    for (double y = 40; y < 62; y += 6) line(c, 23, y, 77, y, k.main.shade(-0.3), 1);
    c.polygon({16, 36, 50, 8, 84, 36});
    c.fillVertical(k.accent, k.accent.shade(-0.3), 8, 36, true);
    c.stroke(k.line, kLine);
    // The straw lines draw together towards the ridge: their upper ends keep a fifth of the
    // distance from the middle, so the line from x 24 ends at 44.8 and the one from 72 at 54.4.
    for (double x = 24; x < 78; x += 6) line(c, x, 36, 50 + (x - 50) * 0.2, 14, k.accent.shade(-0.4), 0.9);
    for (double x : {14.0, 80.0}) {
        c.ellipse(x, 80, 7, 8);
        c.fillKeep(colour("paper"));
        c.stroke(k.line, 1.6);
    }
}

void BuildingPainter::yard(Canvas& c, const Colours& k) const {
    ground(c, colour("earth").shade(0.15));
    for (double x : {22.0, 62.0}) {
        c.polygon({x - 16, 80, x, 50, x + 16, 80});
        c.fillVertical(k.accent.shade(0.15), k.accent.shade(-0.2), 50, 80, true);
        c.stroke(k.line, kLine);
        line(c, x, 50, x, 80, k.line, 1.4);
    }
    fence(c, 6, 94, 90, k);
    line(c, 84, 84, 84, 20, k.line, 2.4);
    // The point at (66,30) lies inside the banner's left edge at 60 and gives it a swallowtail;
    // the straight side hangs on the pole.
    c.polygon({85, 22, 60, 22, 66, 30, 60, 38, 85, 38});
    c.fillKeep(k.main);
    c.stroke(k.line, 1.6);
}

void BuildingPainter::drill(Canvas& c, const Colours& k) const {
    ground(c, colour("earth"));
    wall(c, 54, 54, 36, 84, colour("wood"), k);
    roof(c, 54, 56, 36, 36, k.main, k);
    door(c, 66, 12, 68, 84, k);
    // A straw dummy on its post, with a shield hung on it.
    line(c, 28, 86, 28, 40, colour("woodDark"), 3.5);
    line(c, 12, 52, 44, 52, colour("woodDark"), 3);
    c.ellipse(28, 58, 10, 14);
    c.fillKeep(k.accent);
    c.stroke(k.line, 1.8);
    c.circle(28, 36, 8);
    c.fillKeep(k.accent);
    c.stroke(k.line, 1.8);
    // Painted after the body, so the shield lies on top of the straw.
    c.circle(28, 62, 6);
    c.fillKeep(k.main);
    c.stroke(k.line, 1.4);
}

void BuildingPainter::lore(Canvas& c, const Colours& k) const {
    ground(c, colour("grass"));
    wall(c, 12, 50, 52, 84, k.accent, k);
    roof(c, 12, 52, 52, 24, k.main, k);
    door(c, 32, 12, 66, 84, k);
    // The tower has to follow the main roof: that roof's overhang reaches x 69, and the tower's
    // wall, starting at 64, covers its end.
    wall(c, 64, 36, 24, 84, k.accent.shade(-0.08), k);
    c.polygon({60, 38, 76, 6, 92, 38});
    c.fillVertical(k.main.shade(0.15), k.main.shade(-0.3), 6, 38, true);
    c.stroke(k.line, kLine);
    c.circle(76, 54, 6);
    c.fillKeep(colour("goldLight"));
    c.stroke(k.line, 1.6);
    // An open book over the door.
    c.polygon({26, 58, 38, 55, 38, 63, 26, 65});
    c.polygon({38, 55, 50, 58, 50, 65, 38, 63});
    c.fillKeep(colour("cream"));
    c.stroke(k.line, 1.2);
}

void BuildingPainter::forge(Canvas& c, const Colours& k) const {
    ground(c, colour("earth"));
    // The chimney comes before wall and roof, which hide its foot: it reaches down to 54, while
    // the wall starts at 50.
    cairo_rectangle(c.cr(), 62, 20, 12, 34);
    c.fillKeep(k.main.shade(-0.1));
    c.stroke(k.line, kLine);
    // The puffs drift right and up while they grow and fade: centres (70,14), (75,8) and (80,2),
    // radii 4, 5.5 and 7, opacity 0.75, 0.6 and 0.45.
    for (int i = 0; i < 3; ++i) {
        c.circle(70 + i * 5, 14 - i * 6, 4 + i * 1.5);
        c.fill(colour("stone").withAlpha(0.75 - i * 0.15));
    }
    wall(c, 14, 50, 70, 84, k.main, k);
    // Rows start at 56, 63, 70 and 77. As the row height is odd, they alternate between even and
    // odd, and the odd ones shift their joints by 5, half a brick. An even row height would line
    // all joints up.
    for (double y = 56; y < 84; y += 7)
        for (double x = 14 + (int(y) % 2) * 5; x < 84; x += 10)
            line(c, x, y, x, y + 7, k.main.shade(-0.35), 1);
    roof(c, 14, 52, 70, 34, colour("stoneDark"), k);
    c.roundedRect(24, 62, 20, 22, 8);
    c.fillRadial({1, 0.9, 0.5, 1}, k.accent, 34, 74, 16, true);
    c.stroke(k.line, kLine);
    c.polygon({54, 72, 82, 72, 78, 77, 72, 78, 74, 86, 62, 86, 64, 78, 56, 77});
    c.fillKeep(colour("ironDark"));
    c.stroke(k.line, 1.6);
}

void BuildingPainter::stable(Canvas& c, const Colours& k) const {
    ground(c, colour("grass"));
    wall(c, 6, 52, 88, 84, k.main, k);
    c.polygon({2, 54, 14, 34, 86, 34, 98, 54});
    c.fillVertical(k.accent.shade(0.1), k.accent.shade(-0.3), 34, 54, true);
    c.stroke(k.line, kLine);
    // Stalls are 20 wide with 6 between them, so the middle one is centred on x 48, where the
    // horseshoe hangs.
    for (double x : {12.0, 38.0, 64.0}) {
        cairo_rectangle(c.cr(), x, 62, 20, 22);
        c.fillKeep(k.main.shade(-0.35));
        c.stroke(k.line, 1.6);
        line(c, x, 72, x + 20, 72, k.line, 1.4);
    }
    // A horseshoe over the middle stall.
    cairo_arc_negative(c.cr(), 48, 46, 5, M_PI * 0.15, M_PI * 0.85);
    // With y pointing down, the negative arc goes from 27 degrees over the top round to 153, which
    // leaves the horseshoe open at the bottom.
    c.stroke(colour("steel"), 2.4);
}

void BuildingPainter::shed(Canvas& c, const Colours& k) const {
    ground(c, colour("earth"));
    for (double x : {12.0, 88.0}) line(c, x, 86, x, 44, colour("woodDark"), 3.2);
    c.polygon({4, 46, 50, 22, 96, 46});
    c.fillVertical(k.main.shade(0.1), k.main.shade(-0.35), 22, 46, true);
    c.stroke(k.line, kLine);
    // The shade inside is translucent, so the ground still shows through; the ram is painted over
    // it and stays clear.
    cairo_rectangle(c.cr(), 14, 46, 72, 40);
    c.fill(colour("darkBrown").withAlpha(0.55));
    // A ram on its wheels inside.
    c.roundedRect(18, 60, 62, 9, 4);
    c.fillKeep(colour("wood"));
    c.stroke(k.line, 1.8);
    // The ram's head overlaps the beam by 4 units, 76 to 80, so no gap shows between them.
    c.roundedRect(76, 58, 10, 13, 3);
    c.fillKeep(colour("iron"));
    c.stroke(k.line, 1.6);
    for (double x : {30.0, 64.0}) {
        c.circle(x, 78, 7);
        c.fillKeep(colour("woodDark"));
        c.stroke(k.line, 1.6);
    }
    c.polygon({50, 22, 50, 10, 62, 14, 50, 18});
    c.fillKeep(k.accent);
    c.stroke(k.line, 1.2);
}

void BuildingPainter::market(Canvas& c, const Colours& k) const {
    ground(c, colour("earth").shade(0.15));
    // The stone cross behind the stall.
    cairo_rectangle(c.cr(), 70, 22, 9, 62);
    c.fillKeep(colour("stone"));
    c.stroke(k.line, 1.8);
    cairo_rectangle(c.cr(), 63, 30, 23, 8);
    c.fillKeep(colour("stone"));
    c.stroke(k.line, 1.8);
    for (double x : {12.0, 58.0}) line(c, x, 86, x, 46, colour("woodDark"), 3);
    cairo_rectangle(c.cr(), 10, 64, 50, 20);
    c.fillKeep(colour("wood"));
    c.stroke(k.line, kLine);
    // Each stripe is 11 wide and leans 2 units, so neighbours share a slanted edge and the awning
    // spans 6 to 61 at its lower rim. The factor is written 11.0 because an int variable in the
    // braced list of doubles would be a narrowing error.
    for (int i = 0; i < 5; ++i) {
        c.polygon({6 + i * 11.0, 48, 8 + i * 11.0, 36, 19 + i * 11.0, 36, 17 + i * 11.0, 48});
        c.fillKeep(i % 2 ? k.accent : k.main);
        c.stroke(k.line, 1.4);
    }
    const char* goods[3] = {"crop", "red", "green"};
    // The goods reach down to y 66, past the counter's top at 64, and being painted later they
    // seem to rest on it.
    for (int i = 0; i < 3; ++i) {
        c.circle(20 + i * 15, 61, 5);
        c.fillKeep(colour(goods[i]));
        c.stroke(k.line, 1.2);
    }
}

void BuildingPainter::range(Canvas& c, const Colours& k) const {
    ground(c, k.main.shade(0.2));
    for (double x : {28.0, 70.0}) {
        line(c, x - 10, 86, x, 58, colour("woodDark"), 2.6);
        line(c, x + 10, 86, x, 58, colour("woodDark"), 2.6);
        // Goes from the largest disc to the smallest, since each covers the middle of the one
        // before: radii 18, 13.5, 9 and 4.5 in accent, cream, accent, cream.
        for (int ring = 0; ring < 4; ++ring) {
            c.circle(x, 48, 18 - ring * 4.5);
            c.fill(ring % 2 ? colour("cream") : k.accent);
        }
        c.circle(x, 48, 18);
        c.stroke(k.line, kLine);
    }
    line(c, 62, 36, 72, 46, colour("woodDark"), 2);
    c.polygon({58, 32, 64, 34, 60, 38});
    c.fill(colour("cream"));
    c.roundedRect(40, 74, 18, 10, 3);
    c.fillKeep(colour("crop"));
    c.stroke(k.line, 1.4);
}

void BuildingPainter::embassy(Canvas& c, const Colours& k) const {
    ground(c, colour("grass"));
    wall(c, 22, 34, 56, 84, colour("paper"), k);
    roof(c, 22, 36, 56, 14, k.main, k);
    for (double y : {42.0, 60.0}) {
        window(c, 28, y, 8, k);
        window(c, 64, y, 8, k);
    }
    door(c, 44, 12, 66, 84, k);
    cairo_rectangle(c.cr(), 38, 84, 24, 3);
    c.fill(colour("stone"));
    for (double x : {10.0, 90.0}) {
        line(c, x, 86, x, 24, k.line, 2.2);
        // The banners mirror each other: the left one hangs from its pole at 10 rightwards to 22,
        // the right one from 90 leftwards to 78.
        cairo_rectangle(c.cr(), x < 50 ? x : x - 12, 26, 12, 26);
        c.fillKeep(k.accent);
        c.stroke(k.line, 1.4);
        // The notch in the banner's lower edge is not cut out but painted over in the paper
        // colour.
        c.polygon({x < 50 ? x : x - 12, 52, (x < 50 ? x : x - 12) + 6, 46, (x < 50 ? x : x - 12) + 12, 52});
        c.fill(colour("paper"));
    }
}

void BuildingPainter::rampart(Canvas& c, const Colours& k) const {
    ground(c, colour("earthDark"));
    // Both palisades meet the gatehouse exactly, which runs from 32 to 68.
    stakes(c, 4, 32, 84, 38, k.main, k);
    stakes(c, 68, 96, 84, 38, k.main, k);
    wall(c, 32, 30, 36, 84, k.main.shade(0.1), k);
    c.polygon({28, 32, 50, 14, 72, 32});
    c.fillKeep(k.accent);
    c.stroke(k.line, kLine);
    // A radius of 10 on a width of 20 rounds the gateway's top into a half circle; the bars are
    // drawn over it.
    c.roundedRect(40, 54, 20, 30, 10);
    c.fillKeep(colour("darkBrown"));
    c.stroke(k.line, 1.4);
    for (double x = 42; x < 60; x += 4) line(c, x, 56, x, 84, colour("woodDark"), 1.2);
}

void BuildingPainter::wagon(Canvas& c, const Colours& k) const {
    ground(c, colour("earth"));
    wall(c, 50, 40, 40, 84, colour("wood"), k);
    roof(c, 50, 42, 40, 22, k.accent, k);
    cairo_rectangle(c.cr(), 6, 52, 48, 18);
    c.fillKeep(k.main);
    c.stroke(k.line, kLine);
    line(c, 54, 62, 66, 58, k.line, 2.2);
    for (double x : {16.0, 44.0}) {
        c.circle(x, 76, 10);
        c.fillKeep(k.accent);
        c.stroke(k.line, kLine);
        // Each line crosses the whole wheel, so four of them, 45 degrees apart, make eight spokes.
        // Their ends stay 1 unit inside the rim of radius 10.
        for (int i = 0; i < 4; ++i)
            line(c, x + 9 * std::cos(i * M_PI / 4), 76 + 9 * std::sin(i * M_PI / 4),
                 x - 9 * std::cos(i * M_PI / 4), 76 - 9 * std::sin(i * M_PI / 4), k.line, 1.2);
    }
}

void BuildingPainter::forest(Canvas& c, const Colours& k) const {
    ground(c, colour("grassDark"));
    // Ordered from back to front: the feet stand at 78, 80 and 86, and the largest tree comes last
    // and overlaps the other two.
    tree(c, 26, 78, 46, k.main.shade(-0.1), k);
    tree(c, 72, 80, 50, k.main, k);
    tree(c, 48, 86, 60, k.main.shade(0.1), k);
    c.ellipse(16, 84, 8, 4);
    c.fillKeep(colour("wood").shade(0.3));
    c.stroke(k.line, 1.4);
    line(c, 12, 78, 22, 70, k.accent, 2.4);
}

void BuildingPainter::quarry(Canvas& c, const Colours& k) const {
    ground(c, colour("earth"));
    rock(c, 6, 82, 56, 58, k.main, k);
    // Overlaps the first rock between x 44 and 62 and, painted later, stands in front of it.
    rock(c, 44, 84, 48, 44, k.main.shade(-0.12), k);
    for (double x : {20.0, 60.0}) {
        cairo_rectangle(c.cr(), x, 76, 14, 9);
        c.fillKeep(k.main.shade(0.25));
        c.stroke(k.line, 1.5);
    }
    line(c, 74, 56, 88, 76, colour("woodDark"), 2.4);
    cairo_move_to(c.cr(), 66, 62);
    cairo_curve_to(c.cr(), 72, 52, 80, 52, 84, 56);
    c.stroke(k.accent, 2.6);
}

void BuildingPainter::mine(Canvas& c, const Colours& k) const {
    ground(c, colour("earth"));
    cairo_move_to(c.cr(), 4, 86);
    // The control points pull the curve up without lying on it: the hilltop is near y 39, not 18.
    // The gradient starts at 20, so the hill never shows its pure upper colour.
    cairo_curve_to(c.cr(), 14, 30, 70, 18, 96, 86);
    cairo_close_path(c.cr());
    c.fillVertical(colour("earth").shade(0.1), colour("earthDark"), 20, 86, true);
    c.stroke(k.line, kLine);
    c.roundedRect(30, 46, 30, 44, 14);
    c.fill(colour("darkBrown"));
    // The props stand on the edges of the opening, 30 to 60, and the lintel reaches 4 units past
    // them on both sides.
    for (double x : {28.0, 60.0}) line(c, x, 86, x, 48, k.accent, 4);
    line(c, 24, 48, 64, 48, k.accent, 4);
    c.polygon({62, 70, 92, 70, 88, 82, 66, 82});
    c.fillKeep(colour("wood"));
    c.stroke(k.line, 1.6);
    // The lumps reach down to 72, below the cart's rim at 70, so they look heaped in it.
    for (double x : {70.0, 78.0, 86.0}) {
        c.circle(x, 68, 4);
        c.fillKeep(k.main);
        c.stroke(k.line, 1.1);
    }
}

void BuildingPainter::farm(Canvas& c, const Colours& k) const {
    // The field takes the place of the usual ground patch. It narrows from 96 units in front to 64
    // at the back for depth.
    c.polygon({2, 86, 98, 86, 82, 40, 18, 40});
    c.fillVertical(k.main.shade(0.15), k.main.shade(-0.15), 40, 86, true);
    c.stroke(k.line, kLine);
    // Five furrows cut both edges into six parts, 96 / 6 = 16 in front and about 64 / 6 = 10.7
    // behind, so the lines converge.
    for (int i = 1; i < 6; ++i) line(c, 2 + i * 16, 86, 18 + i * 10.7, 40, k.main.shade(-0.35), 1.4);
    c.polygon({18, 40, 82, 40, 86, 32, 14, 32});
    c.fill(k.accent);
    // A sheaf standing in the field.
    for (int i = -2; i <= 2; ++i) line(c, 50, 80, 50 + i * 5, 52, colour("cropDark"), 2);
    c.roundedRect(44, 64, 12, 5, 2);
    c.fill(colour("leather"));
}

void BuildingPainter::strip(Canvas& c, const BuildingType& type, const Colours& k) const {
    // The rampart along the village's front: a bank, a palisade across the
    // whole width and a gatehouse in the middle. Drawn in pixels.
    double w = c.width(), h = c.height();
    cairo_rectangle(c.cr(), 0, h * 0.72, w, h * 0.28);
    c.fillVertical(colour("earth"), colour("earthDark"), h * 0.72, h);
    // From here on the frame is 100 units high and wd units wide, so the part helpers and their
    // line widths work as in the square pictures. A strip of 600x150 has scale 1.5 and is 400
    // units wide.
    double scale = h / 100;
    c.save();
    cairo_scale(c.cr(), scale, scale);
    double wd = w / scale;
    // The stakes' feet at 80 stand in the bank, whose upper edge is at 72.
    stakes(c, 0, wd / 2 - 30, 80, 44, k.main, k);
    // Starts 2 units inside the gatehouse's right edge at wd / 2 + 30; the gatehouse is painted
    // later and hides the overlap.
    stakes(c, wd / 2 + 28, wd, 80, 44, k.main, k);
    // The towers sit at fixed shares of the width, at 80 and 320 for a strip 400 units wide, so
    // they spread out with it, while the gatehouse stays in the middle at a fixed size.
    for (double x : {wd * 0.2, wd * 0.8}) {
        wall(c, x - 12, 16, 24, 80, k.main.shade(-0.05), k);
        c.polygon({x - 16, 18, x, 2, x + 16, 18});
        c.fillKeep(k.accent);
        c.stroke(k.line, kLine);
        window(c, x - 4, 30, 8, k);
    }
    wall(c, wd / 2 - 30, 20, 60, 80, k.main.shade(0.1), k);
    c.polygon({wd / 2 - 36, 22, wd / 2, 2, wd / 2 + 36, 22});
    c.fillKeep(k.accent);
    c.stroke(k.line, kLine);
    c.roundedRect(wd / 2 - 14, 46, 28, 34, 14);
    c.fillKeep(colour("darkBrown"));
    c.stroke(k.line, 1.4);
    // The badge's left edge is at wd / 2 + 31, one unit clear of the gatehouse wall. It is drawn
    // before restore() because its measures are in the scaled units.
    badge(c, initialOf(type.name), wd / 2 + 44, 70, 13);
    c.restore();
}

}  // namespace assetgen
