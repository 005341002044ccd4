/*
 * Composes the large pictures from back to front, each layer covering part of the one before, so
 * the order of calls decides what stays visible. The entry points for backgrounds, dialogs and
 * tiles pick a variant from the frame's first argument and return false before drawing anything if
 * they don't know it; PictureFactory turns that into an error. The land painter ignores its
 * arguments. Grain and scattered details start from fixed seeds, and colours go through the
 * palette of the shared Materials. Many positions are plain pixels and others fractions of the
 * canvas, so a new canvas size may need new numbers.
 */
#include "assetgen/SceneryPainter.h"

#include <cmath>

#include "assetgen/Noise.h"

namespace assetgen {

void SceneryPainter::vignette(Canvas& c, double strength) const {
    double w = c.width(), h = c.height();
    cairo_rectangle(c.cr(), 0, 0, w, h);
    // The radius is half the diagonal, so the full strength is reached just at the corners: on a
    // 600 by 800 canvas both are 500 from the centre.
    c.fillRadial({0, 0, 0, 0}, {0.1, 0.04, 0.01, strength}, w / 2, h / 2, std::hypot(w, h) / 2);
}

void SceneryPainter::leather(Canvas& c, unsigned seed) const {
    double w = c.width(), h = c.height();
    cairo_rectangle(c.cr(), 0, 0, w, h);
    c.fillGrain(colour("leather"), colour("leatherDark"), 22, seed);
    vignette(c, 0.55);
    // Stitched after the vignette so that the thread is not darkened with the hide.
    m_.stitches(c, 14, 14, w - 28, h - 28, 18, colour("cream").withAlpha(0.45));
}

bool SceneryPainter::background(const FrameSpec& frame, Canvas& c) const {
    const std::string variant = frame.arguments.empty() ? "" : frame.arguments[0];
    if (variant == "leather")
        leather(c, 11);
    else if (variant == "loading")
        loading(c);
    else if (variant == "village")
        village(c);
    else if (variant == "letter")
        letter(c);
    else
        return false;
    return true;
}

void SceneryPainter::loading(Canvas& c) const {
    double w = c.width(), h = c.height();
    leather(c, 23);
    // A crest in the middle: a shield with a tower on it, under the name.
    double cx = w / 2, cy = h * 0.42;
    cairo_t* cr = c.cr();
    // Lays a closed outline scaled about (cx, cy) and leaves the filling to the caller. At scale 1
    // it reaches 150 up and 160 down, at 0.9 only 135 and 144, which leaves a gold border of about
    // 15 around the paper.
    auto shield = [&](double s) {
        cairo_move_to(cr, cx, cy - 150 * s);
        cairo_curve_to(cr, cx + 60 * s, cy - 120 * s, cx + 110 * s, cy - 125 * s, cx + 130 * s, cy - 130 * s);
        cairo_curve_to(cr, cx + 135 * s, cy + 20 * s, cx + 90 * s, cy + 110 * s, cx, cy + 160 * s);
        cairo_curve_to(cr, cx - 90 * s, cy + 110 * s, cx - 135 * s, cy + 20 * s, cx - 130 * s, cy - 130 * s);
        cairo_curve_to(cr, cx - 110 * s, cy - 125 * s, cx - 60 * s, cy - 120 * s, cx, cy - 150 * s);
        cairo_close_path(cr);
    };
    shield(1.0);
    c.fillRadial(colour("goldLight"), colour("goldDark"), cx - 40, cy - 80, 260);
    shield(0.9);
    c.fillGrain(colour("paper"), colour("paperShade"), 16, 5, true);
    c.stroke(colour("darkBrown"), 3);
    // The tower.
    Rgb ink = colour("leather");
    cairo_rectangle(cr, cx - 38, cy - 40, 76, 130);
    c.fill(ink);
    // Four battlements, 18 wide with gaps of 10. They end at cy - 52, the ledge below covers cy -
    // 56 to cy - 36 and the wall starts at cy - 40, so the parts overlap by 4 and no seam shows.
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, cx - 50 + i * 28, cy - 78, 18, 26);
        c.fill(ink);
    }
    cairo_rectangle(cr, cx - 50, cy - 56, 100, 20);
    c.fill(ink);
    // The door ends at cy + 90, level with the foot of the wall; its radius is half its width,
    // which makes the top a full arch.
    c.roundedRect(cx - 16, cy + 40, 32, 50, 16);
    c.fill(colour("paper"));
    c.roundedRect(cx - 8, cy - 20, 16, 30, 8);
    c.fill(colour("paper"));
    Rgb outline = colour("darkBrown");
    c.text("Ardenmark", Font::SerifBold, 104, cx, h * 0.66, colour("gold"), &outline, 5);
    // The same words one pixel higher in a faint lighter gold put a sheen on the letters.
    c.text("Ardenmark", Font::SerifBold, 104, cx, h * 0.66 - 1, colour("goldLight").withAlpha(0.35));
}

// The point (x, y) is the foot of the trunk and the crown rises to about 1.03 times the size. For
// size 50 the trunk is 8 by 20 and the three leaf circles have radius 15, the middle one 9 higher
// than its neighbours.
void SceneryPainter::tree(Canvas& c, double x, double y, double size) const {
    cairo_rectangle(c.cr(), x - size * 0.08, y - size * 0.4, size * 0.16, size * 0.4);
    c.fill(colour("woodDark"));
    for (int i = 0; i < 3; ++i) {
        c.circle(x + (i - 1) * size * 0.22, y - size * (0.55 + (i == 1) * 0.18), size * 0.3);
        // The circles go from darker to lighter, with shades -0.15, -0.07 and 0.01, so that they
        // stand apart where they overlap.
        c.fill(colour("grassDark").shade(-0.15 + 0.08 * i));
    }
}

void SceneryPainter::village(Canvas& c) const {
    // Screen regions (y down): a leather header for the village's name, the
    // resource bars and the gold; the village ground where the building
    // slots stand; the bank the rampart stands on across the lower part; and
    // the meadow outside with the road in.
    double w = c.width(), h = c.height();
    // These heights are shared with villageGround and bank, but the lanes in villageGround have
    // fixed heights of their own that must stay between header and bankTop.
    const double header = 204, bankTop = 646, bankBottom = 786;
    cairo_rectangle(c.cr(), 0, 0, w, h);
    c.fillGrain(colour("grass"), colour("grassDark"), 40, 31);
    villageGround(c, header, bankTop);
    bank(c, bankTop, bankBottom);
    // The road starts 12 below the bank because bank paints a strip of water there, from 786 to
    // 798. It widens from 112 to 300 at the bottom edge.
    c.polygon({w / 2 - 56, bankBottom + 12, w / 2 + 56, bankBottom + 12, w / 2 + 150, h, w / 2 - 150, h});
    c.fillGrain(colour("earth").shade(0.15), colour("earth"), 20, 43);
    Random random(5);
    for (int i = 0; i < 60; ++i) {
        double x = random.range(0, w), y = random.range(bankBottom + 30, h - 10);
        // Skips tufts on the road, whose half width is at most 150. Both numbers are drawn before
        // the test, so changing the limit leaves the other tufts where they were.
        if (std::abs(x - w / 2) < 170) continue;
        cairo_move_to(c.cr(), x, y);
        cairo_line_to(c.cr(), x - 3, y - 8);
        cairo_move_to(c.cr(), x, y);
        cairo_line_to(c.cr(), x + 4, y - 7);
        c.stroke(colour("grassDark"), 2);
    }
    // The comparison counts as 0 or 1: the tree at 250 stands at 876 and the one at 530 at 916.
    for (double x : {250.0, 530.0}) tree(c, x, bankBottom + 90 + (x > 400) * 40, 54);
    // The header is painted after the ground so that it covers the ground's upper edge and any
    // treetops reaching into it.
    cairo_rectangle(c.cr(), 0, 0, w, header);
    c.fillGrain(colour("leather"), colour("leatherDark"), 18, 29);
    cairo_rectangle(c.cr(), 0, 0, w, header);
    c.fillVertical({1, 1, 1, 0.08}, {0, 0, 0, 0.25}, 0, header);
    // The stitching ends at 192, which keeps it 7 above the gold line that starts at 199.
    m_.stitches(c, 10, 10, w - 20, header - 22, 12, colour("cream").withAlpha(0.45));
    cairo_rectangle(c.cr(), 0, header - 5, w, 4);
    c.fill(colour("gold"));
    // Starts where the gold line ends, at 203, and runs to 206, so it falls 2 below the header as
    // a shadow.
    cairo_rectangle(c.cr(), 0, header - 1, w, 3);
    c.fill(colour("darkBrown").withAlpha(0.6));
    vignette(c, 0.3);
}

void SceneryPainter::villageGround(Canvas& c, double top, double bottom) const {
    double w = c.width();
    // Reaches 20 beyond both limits, from 184 to 666 in the village, so that the header and the
    // bank painted later overlap its edges.
    c.roundedRect(8, top - 20, w - 16, bottom - top + 40, 36);
    c.fillGrain(colour("grass").shade(0.18), colour("grass").shade(-0.05), 26, 37);
    // Lanes of trodden earth between the rows of plots and up the middle.
    for (double y : {300.0, 392.0, 480.0, 566.0}) {
        cairo_move_to(c.cr(), 20, y);
        // The control points pull 8 up on the left and 8 down on the right, which bends the lane
        // slightly while both ends stay at the same height.
        cairo_curve_to(c.cr(), w * 0.3, y - 8, w * 0.7, y + 8, w - 20, y);
        c.stroke(colour("earth").withAlpha(0.55), 14);
    }
    cairo_move_to(c.cr(), w / 2 + 10, bottom);
    cairo_curve_to(c.cr(), w / 2 - 30, bottom - 150, w / 2 + 40, top + 150, w / 2, top);
    c.stroke(colour("earth").withAlpha(0.4), 16);
    // Trees, bushes and a well along the sides, where no slot lies.
    Random random(17);
    // With the village's limits this gives eight rows, from 244 to 608. The trees on the right
    // stand 20 lower so that the two sides don't line up. Their x ranges are plain pixels and
    // don't follow the canvas width.
    for (double y = top + 40; y < bottom - 20; y += 52) {
        tree(c, random.range(6, 40), y, random.range(34, 46));
        tree(c, random.range(670, 760), y + 20, random.range(38, 52));
    }
    c.circle(705, top + 40, 16);
    c.fillGrain(colour("stone"), colour("stoneDark"), 4, 19, true);
    c.stroke(colour("darkBrown"), 2);
    c.circle(705, top + 40, 9);
    c.fill(colour("blueDark"));
}

void SceneryPainter::bank(Canvas& c, double top, double bottom) const {
    double w = c.width();
    cairo_move_to(c.cr(), 0, top + 8);
    // A wavy upper edge, 4 up and down, with a full wave about every 251 pixels; steps of 32 give
    // nearly eight points to a wave.
    for (double x = 0; x <= w; x += 32) cairo_line_to(c.cr(), x, top + 4 * std::sin(x / 40));
    cairo_line_to(c.cr(), w, bottom);
    cairo_line_to(c.cr(), 0, bottom);
    cairo_close_path(c.cr());
    // True keeps the outline for the gradient that follows, which fades from grass at the top to
    // shadow at the foot.
    c.fillGrain(colour("earth"), colour("earthDark"), 16, 41, true);
    c.fillVertical(colour("grass").withAlpha(0.7), {0, 0, 0, 0.2}, top, bottom);
    Random random(23);
    for (int i = 0; i < 18; ++i) {
        // The stones keep 50 below the top, under the grassy part, and stay above the water.
        double x = random.range(0, w), y = random.range(top + 50, bottom - 14);
        c.ellipse(x, y, random.range(4, 8), random.range(3, 5));
        c.fillKeep(colour("stoneDark"));
        c.stroke(colour("earthDark").shade(-0.3), 1);
    }
    // This strip lies below the given bottom, so whatever comes next must start at bottom + 12.
    cairo_rectangle(c.cr(), 0, bottom, w, 12);
    c.fillVertical(colour("blue").shade(0.2), colour("blueDark"), bottom, bottom + 12);
}

void SceneryPainter::letter(Canvas& c) const {
    double w = c.width(), h = c.height();
    leather(c, 47);
    // The sheet starts below the top band, where the title stands in cream.
    double x = 26, y = 78, sw = w - 52, sh = h - 104;
    c.roundedRect(x + 4, y + 6, sw, sh, 6);
    c.fill({0, 0, 0, 0.35});
    c.roundedRect(x, y, sw, sh, 6);
    c.fillGrain(colour("paper"), colour("paperShade"), 26, 53);
    c.roundedRect(x, y, sw, sh, 6);
    // The extra 40 on the radius keeps even the corners a little short of the full edge tint.
    c.fillRadial({0, 0, 0, 0}, colour("paperEdge").withAlpha(0.45), w / 2, y + sh / 2,
                 std::hypot(sw, sh) / 2 + 40);
    // The ruled lines leave the first 190 of the sheet free and stop before its last 40.
    for (double ly = y + 190; ly < y + sh - 40; ly += 36) {
        cairo_move_to(c.cr(), x + 60, ly);
        cairo_line_to(c.cr(), x + sw - 30, ly);
        c.stroke(colour("paperEdge").withAlpha(0.22), 1);
    }
    // A wax seal in the lower corner.
    c.circle(x + sw - 70, y + sh - 70, 30);
    // The gradient's centre sits 10 up and left of the seal's, so the wax looks lit from that
    // side, as the bosses in Materials do.
    c.fillRadial({0.85, 0.25, 0.2, 1}, colour("redDark"), x + sw - 80, y + sh - 80, 40, true);
    c.stroke(colour("redDark").shade(-0.4), 2);
    c.text("A", Font::SerifBold, 34, x + sw - 70, y + sh - 70, colour("redDark").shade(-0.3));
}

bool SceneryPainter::dialog(const FrameSpec& frame, Canvas& c) const {
    const std::string variant = frame.arguments.empty() ? "" : frame.arguments[0];
    // The band is the height of the leather title strip; 0 doubles as the mark of an unknown
    // variant.
    double band = variant == "large" ? 60 : variant == "small" ? 56 : 0;
    if (band == 0) return false;
    double w = c.width(), h = c.height();
    c.roundedRect(0, 0, w, h, 18);
    c.fillGrain(colour("leather"), colour("leatherDark"), 12, variant == "large" ? 61 : 67);
    c.roundedRect(1, 1, w - 2, h - 2, 17);
    c.stroke(colour("gold"), 2);
    // The paper leaves 8 of leather at the sides and foot: with h 400 and band 60 it is 332 high
    // and ends at 392.
    c.roundedRect(8, band, w - 16, h - band - 8, 8);
    c.fillGrain(colour("paper"), colour("paperShade"), 22, 71);
    c.roundedRect(8, band, w - 16, h - band - 8, 8);
    c.fillRadial({0, 0, 0, 0}, colour("paperEdge").withAlpha(0.4), w / 2, band + (h - band) / 2,
                 std::hypot(w, h) / 2);
    c.roundedRect(8, band, w - 16, h - band - 8, 8);
    c.stroke(colour("darkBrown"), 2);
    c.roundedRect(14, band + 6, w - 28, h - band - 20, 5);
    c.stroke(colour("goldDark").withAlpha(0.5), 1);
    // Stitches only the title strip, ending 5 above the paper.
    m_.stitches(c, 7, 7, w - 14, band - 12, 10, colour("cream").withAlpha(0.5));
    return true;
}

// The point (x, y) is the middle of the base. The eaves reach 0.65 of the size to each side
// against 0.5 for the walls, and start slightly below the wall's top so that no gap shows. At size
// 24 the ridge is 25.2 above the base.
void SceneryPainter::cottage(Canvas& c, double x, double y, double size, const Rgb& roof) const {
    cairo_rectangle(c.cr(), x - size / 2, y - size * 0.55, size, size * 0.55);
    c.fillKeep(colour("paper"));
    c.stroke(colour("darkBrown"), 1.5);
    c.polygon({x - size * 0.65, y - size * 0.5, x, y - size * 1.05, x + size * 0.65, y - size * 0.5});
    c.fillKeep(roof);
    c.stroke(colour("darkBrown"), 1.5);
    cairo_rectangle(c.cr(), x - size * 0.1, y - size * 0.3, size * 0.2, size * 0.3);
    c.fill(colour("darkBrown"));
}

bool SceneryPainter::tile(const FrameSpec& frame, Canvas& c) const {
    const std::string variant = frame.arguments.empty() ? "" : frame.arguments[0];
    // Only the village variants set these, so "empty" has to return before either is looked up as
    // a colour.
    std::string roof, rim;
    if (variant == "current")
        roof = "gold", rim = "gold";
    else if (variant == "own")
        roof = "green", rim = "green";
    else if (variant == "foreign")
        roof = "red", rim = "red";
    else if (variant != "empty")
        return false;
    double w = c.width(), h = c.height();
    cairo_rectangle(c.cr(), 0, 0, w, h);
    c.fillGrain(colour("grass").shade(0.12), colour("grass").shade(-0.1), 12, 83);
    // A 1 wide line centred half a pixel inside covers whole pixels at the border and stays sharp.
    cairo_rectangle(c.cr(), 0.5, 0.5, w - 1, h - 1);
    c.stroke(colour("grassDark").withAlpha(0.5), 1);
    if (variant == "empty") {
        tree(c, w * 0.28, h * 0.42, 26);
        tree(c, w * 0.74, h * 0.78, 20);
        for (double x : {0.6, 0.2}) {
            cairo_move_to(c.cr(), w * x, h * 0.8);
            cairo_line_to(c.cr(), w * x + 4, h * 0.72);
            c.stroke(colour("grassDark"), 1.5);
        }
        return true;
    }
    // A village: a ring of houses in its owner's colour, a rim of the same
    // colour, and a dark strip at the foot where the map writes the name.
    c.ellipse(w / 2, h * 0.52, w * 0.38, h * 0.26);
    c.fill(colour("earth").shade(0.2));
    cottage(c, w * 0.32, h * 0.5, 24, colour(roof));
    cottage(c, w * 0.66, h * 0.46, 26, colour(roof));
    // The nearest house, lowest on the tile, comes last so that it overlaps the two behind.
    cottage(c, w * 0.5, h * 0.7, 28, colour(roof));
    if (variant == "current") {
        // A star of ten points, outer and inner in turn. Its heights are pixels, from 6 to 40, but
        // its x values scale with the tile's width, so a wider tile stretches it.
        c.polygon({w * 0.5, 6,  w * 0.56, 18, w * 0.69, 19, w * 0.59, 27, w * 0.63, 40,
                   w * 0.5, 32, w * 0.37, 40, w * 0.41, 27, w * 0.31, 19, w * 0.44, 18});
        c.fillKeep(colour("goldLight"));
        c.stroke(colour("darkBrown"), 1.5);
    }
    cairo_rectangle(c.cr(), 0, h - 24, w, 24);
    c.fill(colour("darkBrown").withAlpha(0.72));
    double width = variant == "current" ? 5 : 3.5;
    // Inset by half its width, the rim lies wholly inside the tile: at width 5 it covers 0 to 5.
    // It comes after the name strip so that the strip doesn't darken it.
    cairo_rectangle(c.cr(), width / 2, width / 2, w - width, h - width);
    c.stroke(colour(rim), width);
    return true;
}

bool SceneryPainter::land(const FrameSpec&, Canvas& c) const {
    // An empty plot: a patch of dug earth staked out with a cord.
    double w = c.width(), h = c.height();
    c.ellipse(w / 2, h * 0.62, w * 0.46, h * 0.3);
    c.fillGrain(colour("earth"), colour("earthDark"), 6, 89, true);
    c.stroke(colour("earthDark").shade(-0.3), 1.5);
    // Fractions of the canvas in order round the diamond: left, top, right, bottom. The cord
    // relies on this order, and the remainder below ties the last stake to the first.
    const double stakes[4][2] = {{0.16, 0.56}, {0.5, 0.38}, {0.84, 0.56}, {0.5, 0.84}};
    for (int i = 0; i < 4; ++i) {
        const double* a = stakes[i];
        const double* b = stakes[(i + 1) % 4];
        cairo_move_to(c.cr(), w * a[0], h * a[1] - 8);
        cairo_line_to(c.cr(), w * b[0], h * b[1] - 8);
        c.stroke(colour("cream"), 1.2);
    }
    for (const auto& s : stakes) {
        cairo_move_to(c.cr(), w * s[0], h * s[1]);
        // Stakes are 11 high and the cord hangs at 8, so 3 stands above it. Drawing them after the
        // cord hides its joints.
        cairo_line_to(c.cr(), w * s[0], h * s[1] - 11);
        c.stroke(colour("woodDark"), 3);
    }
    return true;
}

}  // namespace assetgen
