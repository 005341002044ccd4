/*
 * Paints the interface pictures, one method for each kind of widget. A method reads its variant,
 * glyph or words from the frame's arguments and returns false, before painting anything, when it
 * cannot use them; a missing argument reads as an empty string and goes through the same tests.
 * Shared materials supply the leather, paper, gold and disc surfaces, and symbols and text go over
 * them. Texture seeds come from the frame's name, except for the input field's fixed one, so a
 * frame keeps its seed from run to run.
 */
#include "assetgen/WidgetPainter.h"

#include <cmath>

namespace assetgen {

namespace {

const std::string& argument(const FrameSpec& frame, size_t index) {
    // Static because a reference to it is returned and callers hold on to that reference.
    static const std::string none;
    return index < frame.arguments.size() ? frame.arguments[index] : none;
}

// Frame lists cannot hold blanks inside an argument; "_" stands for one.
std::string spaced(std::string text) {
    for (char& ch : text)
        if (ch == '_') ch = ' ';
    return text;
}

// A 32-bit FNV-1a hash, which relies on unsigned wrap-around. Unlike std::hash, its result is
// fixed across library implementations; the cast to uint8_t does the same for platforms where char
// is signed. Renaming a frame changes its seed.
unsigned seedOf(const std::string& name) {
    unsigned h = 2166136261u;
    for (char ch : name) h = (h ^ uint8_t(ch)) * 16777619u;
    return h;
}

}  // namespace

WidgetPainter::WidgetPainter(const Materials& materials, const Glyphs& glyphs)
    : m_(materials), glyphs_(glyphs) {}

void WidgetPainter::glyphAt(Canvas& c, const std::string& glyph, double cx, double cy, double side,
                            const Rgb& ink, const Rgb& ground) const {
    // The shadow is shifted by a fortieth of the side but at least 1: a glyph of 60 gets 1.5, one
    // of 30 gets 1. Its ground colour is fully transparent, so only the parts drawn in ink cast
    // it.
    double shadow = std::max(1.0, side / 40);
    c.box(cx - side / 2 + shadow, cy - side / 2 + shadow, side);
    glyphs_.draw(glyph, c, colour("darkBrown").withAlpha(0.6), colour("darkBrown").withAlpha(0.0));
    c.end();
    c.box(cx - side / 2, cy - side / 2, side);
    glyphs_.draw(glyph, c, ink, ground);
    c.end();
}

bool WidgetPainter::button(const FrameSpec& frame, Canvas& c) const {
    const std::string& variant = argument(frame, 0);
    // The start of the variant picks the material and its end the state, so "leather-pressed" is a
    // pressed leather plate. Whatever stands between the two is not checked.
    bool pressed = variant.ends_with("-pressed");
    double w = c.width(), h = c.height(), radius = h * 0.28;
    unsigned seed = seedOf(frame.name);
    if (variant.starts_with("leather"))
        m_.leatherPlate(c, 1, 1, w - 2, h - 2, radius, pressed, seed);
    else if (variant.starts_with("parchment"))
        m_.paperPlate(c, 1, 1, w - 2, h - 2, radius, pressed, seed);
    else
        return false;
    return true;
}

bool WidgetPainter::row(const FrameSpec& frame, Canvas& c) const {
    double w = c.width(), h = c.height();
    bool light = argument(frame, 0) == "light";
    if (!light && argument(frame, 0) != "dark") return false;
    // The outline is set up again before each fill, since a fill without the keep flag uses the
    // path up.
    c.roundedRect(0, 0, w, h, 4);
    if (light)
        c.fillGrain(colour("paper"), colour("paperShade"), 14, seedOf(frame.name));
    else
        c.fillGrain(colour("leatherLight"), colour("leather"), 12, seedOf(frame.name));
    // A lit top edge and a shaded bottom edge keep stacked rows apart.
    c.roundedRect(0, 0, w, h, 4);
    c.fillVertical({1, 1, 1, light ? 0.25 : 0.12}, {0, 0, 0, 0}, 0, 6);
    c.roundedRect(0, 0, w, h, 4);
    c.fillVertical({0, 0, 0, 0}, {0, 0, 0, 0.28}, h - 8, h);
    // Inset by half the stroke's width, so the outline lies wholly inside the picture.
    c.roundedRect(0.75, 0.75, w - 1.5, h - 1.5, 4);
    c.stroke(light ? colour("paperEdge").withAlpha(0.7) : colour("leatherDark"), 1.5);
    return true;
}

bool WidgetPainter::bar(const FrameSpec& frame, Canvas& c) const {
    double w = c.width(), h = c.height(), r = h / 2;
    const std::string& variant = argument(frame, 0);
    if (variant == "empty" || variant == "track") {
        c.roundedRect(0.5, 0.5, w - 1, h - 1, r);
        c.fillVertical(colour("darkBrown").withAlpha(0.95), colour("leatherDark"), 0, h, true);
        c.stroke(colour("cream").withAlpha(0.85), 1.4);
        // Darkening the upper half makes the track look hollow.
        c.roundedRect(2, 2, w - 4, h / 2 - 1, r / 2);
        c.fill({0, 0, 0, 0.35});
    } else if (variant == "full" || variant == "fill") {
        bool bar = variant == "full";
        Rgb top = bar ? Rgb{0.62, 0.84, 0.42, 1} : colour("goldLight");
        Rgb bottom = bar ? Rgb{0.20, 0.48, 0.16, 1} : colour("goldDark");
        // The filling is inset by 2 and its radius shrinks by the same 2, so its ends run parallel
        // to the track's: at a height of 20 the radii are 10 and 8.
        c.roundedRect(2, 2, w - 4, h - 4, r - 2);
        c.fillVertical(top, bottom, 2, h - 2, true);
        c.stroke(bottom.shade(-0.35), 1);
        c.roundedRect(5, 3, w - 10, (h - 4) * 0.38, r / 2);
        c.fill({1, 1, 1, 0.35});
    } else {
        return false;
    }
    return true;
}

bool WidgetPainter::input(const FrameSpec&, Canvas& c) const {
    // Even borders and corners smaller than a third of the height, so any
    // nine-patch split of the picture stretches cleanly.
    double w = c.width(), h = c.height();
    c.roundedRect(1.5, 1.5, w - 3, h - 3, 8);
    // The seed is a constant, as the frame is not looked at here.
    c.fillGrain({1, 0.985, 0.93, 1}, colour("cream"), 10, 7, true);
    c.stroke(colour("leather"), 3);
    c.roundedRect(4, 4, w - 8, 8, 4);
    c.fill({0.3, 0.15, 0.05, 0.12});
    return true;
}

bool WidgetPainter::tab(const FrameSpec& frame, Canvas& c) const {
    const std::string text = spaced(argument(frame, 0));
    bool chosen = argument(frame, 1) == "chosen";
    // Refuses an empty label and any state other than "chosen" or "normal", a missing one
    // included.
    if (text.empty() || (!chosen && argument(frame, 1) != "normal")) return false;
    double w = c.width(), h = c.height();
    unsigned seed = seedOf(frame.name);
    if (chosen)
        m_.goldPlate(c, 1, 1, w - 2, h - 2, 10, seed);
    else
        m_.leatherPlate(c, 1, 1, w - 2, h - 2, 10, false, seed);
    double size = c.fitSize(text, Font::SansBold, h * 0.5, w - 18);
    Rgb ink = chosen ? colour("darkBrown") : colour("cream");
    Rgb rim = chosen ? colour("goldLight") : colour("darkBrown");
    // The chosen tab's label sits one unit lower.
    c.text(text, Font::SansBold, size, w / 2, h / 2 + (chosen ? 1 : 0), ink, &rim, 1.2);
    return true;
}

bool WidgetPainter::kind(const FrameSpec& frame, Canvas& c) const {
    const std::string& glyph = argument(frame, 0);
    const std::string word = spaced(argument(frame, 1));
    bool chosen = argument(frame, 2) == "chosen";
    if (!glyphs_.knows(glyph) || word.empty() || (!chosen && argument(frame, 2) != "normal")) return false;
    double w = c.width(), h = c.height();
    unsigned seed = seedOf(frame.name);
    if (chosen)
        m_.goldPlate(c, 1, 1, w - 2, h - 2, 12, seed);
    else
        m_.leatherPlate(c, 1, 1, w - 2, h - 2, 12, false, seed);
    Rgb ink = chosen ? colour("darkBrown") : colour("cream");
    Rgb ground = chosen ? colour("gold") : colour("leather");
    // The glyph takes a roughly square space at the left and the word the rest. At 200 by 50 the
    // glyph spans 12 to 43; the word may be 142 wide and is centred at 121, so it stays within 50
    // to 192.
    glyphAt(c, glyph, h * 0.55, h / 2, h * 0.62, ink, ground);
    double size = c.fitSize(word, Font::SerifBold, h * 0.42, w - h - 8);
    Rgb rim = chosen ? colour("goldLight") : colour("darkBrown");
    c.text(word, Font::SerifBold, size, h + (w - h) / 2 - 4, h / 2, ink, &rim, 1.2);
    return true;
}

bool WidgetPainter::medallion(const FrameSpec& frame, Canvas& c) const {
    const std::string& glyph = argument(frame, 0);
    if (!glyphs_.knows(glyph)) return false;
    double r = std::min(c.width(), c.height()) / 2.0;
    double face = m_.disc(c, r, r, r, colour("leather"), colour("leatherDark"), seedOf(frame.name));
    // The value disc returns is taken as the radius of the free face. A square of 1.55 times that
    // is a little larger than the 1.41 that fits inside a circle, so a glyph should keep out of
    // its box's corners.
    glyphAt(c, glyph, r, r, face * 1.55, colour("cream"), colour("leather"));
    return true;
}

bool WidgetPainter::roundel(const FrameSpec& frame, Canvas& c) const {
    const std::string& glyph = argument(frame, 0);
    const std::string& style = argument(frame, 1);
    if (!glyphs_.knows(glyph)) return false;
    Rgb face = colour("leather"), dark = colour("leatherDark"), ink = colour("cream");
    if (style == "red")
        face = colour("red"), dark = colour("redDark");
    else if (style == "paper")
        face = colour("paper"), dark = colour("paperShade"), ink = colour("darkBrown");
    else if (!style.empty() && style != "leather")
        return false;
    double r = std::min(c.width(), c.height()) / 2.0;
    double inner = m_.disc(c, r, r, r, face, dark, seedOf(frame.name));
    glyphAt(c, glyph, r, r, inner * 1.5, ink, face);
    return true;
}

bool WidgetPainter::plate(const FrameSpec& frame, Canvas& c) const {
    double w = c.width(), h = c.height();
    const std::string& variant = argument(frame, 0);
    unsigned seed = seedOf(frame.name);
    if (variant == "square") {
        m_.leatherPlate(c, 1, 1, w - 2, h - 2, 12, false, seed);
        c.roundedRect(8, 8, w - 16, h - 16, 7);
        // The paper takes the next seed, so its grain does not start from the same one as the
        // leather round it.
        c.fillGrain(colour("paper"), colour("paperShade"), 8, seed + 1, true);
        c.stroke(colour("darkBrown").withAlpha(0.6), 1.5);
    } else if (variant == "rectangle") {
        m_.paperPlate(c, 1, 1, w - 2, h - 2, 14, false, seed);
        c.roundedRect(8, 8, w - 16, h - 16, 9);
        c.stroke(colour("goldDark"), 1.5);
        c.roundedRect(7, h * 0.5 - 1, w - 14, 2, 1);
        c.fill(colour("paperEdge").withAlpha(0.5));
    } else if (variant == "add") {
        double r = std::min(w, h) / 2;
        c.circle(r, r, r - 1);
        c.fillRadial({0.55, 0.8, 0.45, 1}, colour("greenDark"), r * 0.7, r * 0.6, r * 1.4, true);
        c.stroke(colour("darkBrown"), 1.5);
        // A box of 1.6 r centred on the disc, which leaves a margin of 0.2 r on each side.
        c.box(r - r * 0.8, r - r * 0.8, r * 1.6);
        glyphs_.draw("add", c, colour("cream"), colour("green"));
        c.end();
    } else {
        return false;
    }
    return true;
}

bool WidgetPainter::mail(const FrameSpec& frame, Canvas& c) const {
    double w = c.width(), h = c.height();
    bool fresh = argument(frame, 0) == "new";
    if (!fresh && argument(frame, 0) != "open") return false;
    Rgb paper = fresh ? colour("cream") : colour("paperShade");
    Rgb line = colour("darkBrown");
    // An opened envelope starts lower to leave room for its raised flap: at a height of 50 its top
    // is at 19, a new one's at 9.
    double top = fresh ? h * 0.18 : h * 0.38, bottom = h - 2;
    if (!fresh) {
        // The opened flap stands up behind the envelope.
        c.polygon({3, top, w / 2, 2, w - 3, top});
        c.fillKeep(paper.shade(-0.12));
        c.stroke(line, 1.8);
    }
    c.roundedRect(3, top, w - 6, bottom - top, 3);
    c.fillKeep(paper);
    c.stroke(line, 1.8);
    // One bent line serves both states. On a new letter it falls from the top corners as the
    // closed flap; on an opened one it rises from the bottom corners as the folds of the pocket.
    cairo_move_to(c.cr(), 4, fresh ? top + 1 : bottom - 1);
    cairo_line_to(c.cr(), w / 2, fresh ? top + (bottom - top) * 0.62 : top + (bottom - top) * 0.35);
    cairo_line_to(c.cr(), w - 4, fresh ? top + 1 : bottom - 1);
    c.stroke(line, 1.6);
    if (fresh) {
        // The seal sits on the flap's tip, so the 0.62 here must match the one in the line above.
        double sx = w / 2, sy = top + (bottom - top) * 0.62, sr = h * 0.17;
        c.circle(sx, sy, sr);
        c.fillRadial({0.9, 0.3, 0.25, 1}, colour("redDark"), sx - sr / 3, sy - sr / 3, sr * 1.4, true);
        c.stroke(colour("redDark").shade(-0.4), 1.2);
    }
    return true;
}

bool WidgetPainter::movement(const FrameSpec& frame, Canvas& c) const {
    const std::string& variant = argument(frame, 0);
    std::string face, glyph = "shield";
    bool inward = false;
    if (variant == "reinforce-out")
        face = "green";
    else if (variant == "reinforce-in")
        face = "blue", inward = true;
    else if (variant == "raid")
        face = "yellow", glyph = "sword";
    else if (variant == "attack")
        face = "red", glyph = "attack";
    else
        return false;
    double r = std::min(c.width(), c.height()) / 2.0;
    // The rim colour is found by adding "Dark" to the face's name, so the palette needs both
    // entries for any face set above.
    double inner = m_.disc(c, r, r, r, colour(face), colour(face + "Dark"), seedOf(frame.name));
    // Cream reads on the dark discs, brown on the yellow one.
    Rgb ink = face == "yellow" ? colour("darkBrown") : colour("cream");
    glyphAt(c, glyph, r, r, inner * 1.4, ink, colour(face));
    // Raids and attacks have glyphs of their own; the two reinforcements share the shield and
    // differ by disc colour and arrow.
    if (glyph == "shield") {
        // An arrow across the shield tells going from coming.
        c.box(r - inner * 0.55, r + inner * 0.05, inner * 1.1);
        glyphs_.draw(inward ? "back" : "next", c, colour("darkBrown"), colour("cream"));
        c.end();
    }
    return true;
}

bool WidgetPainter::caption(const FrameSpec& frame, Canvas& c) const {
    const std::string text = spaced(argument(frame, 0));
    if (text.empty()) return false;
    // Twelve units of width are held back, which leaves room for the outline of 3 round the
    // letters.
    double size = c.fitSize(text, Font::SerifBold, c.height() * 0.72, c.width() - 12);
    Rgb outline = colour("darkBrown");
    c.text(text, Font::SerifBold, size, c.width() / 2, c.height() / 2, colour("cream"), &outline, 3);
    return true;
}

bool WidgetPainter::topbar(const FrameSpec& frame, Canvas& c) const {
    double w = c.width(), h = c.height();
    cairo_rectangle(c.cr(), 0, 0, w, h - 4);
    c.fillGrain(colour("leather"), colour("leatherDark"), 10, seedOf(frame.name));
    cairo_rectangle(c.cr(), 0, 0, w, h - 4);
    c.fillVertical({1, 1, 1, 0.12}, {0, 0, 0, 0.3}, 0, h - 4);
    m_.stitches(c, 6, 6, w - 12, h - 16, 6, colour("cream").withAlpha(0.55));
    // The gold strip overlaps the leather by one unit so that no gap shows between them. At a
    // height of 60 the leather ends at 56, the gold runs from 55 to 58 and the shadow from 58 to
    // 60.
    cairo_rectangle(c.cr(), 0, h - 5, w, 3);
    c.fill(colour("gold"));
    cairo_rectangle(c.cr(), 0, h - 2, w, 2);
    c.fill(colour("darkBrown").withAlpha(0.5));
    return true;
}

}  // namespace assetgen
