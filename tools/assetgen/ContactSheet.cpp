#include "assetgen/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "assetgen/PngFile.h"

namespace assetgen {

namespace {

constexpr int kSheetWidth = 2400;
constexpr int kCell = 230;        // cell width; pictures are shown at most this wide
constexpr int kMaxShown = 210;    // the longest side a picture is shown at
constexpr int kLargeShown = 480;  // ... and a background's longest side
constexpr int kCaption = 34;

void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            bool dark = (i + j) % 2;
            cairo_set_source_rgb(cr, dark ? 0.55 : 0.68, dark ? 0.58 : 0.70, dark ? 0.62 : 0.74);
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

}  // namespace

ContactSheet::~ContactSheet() {
    for (auto& entry : entries_) cairo_surface_destroy(entry.picture);
}

void ContactSheet::add(const std::string& name, const std::string& note, cairo_surface_t* picture) {
    entries_.push_back({name, note, cairo_surface_reference(picture)});
}

std::vector<ContactSheet::Placed> ContactSheet::layout(int& height) const {
    // Flow the cells into rows; a picture wider than a cell takes as many
    // cells as it needs.
    std::vector<Placed> placed;
    double x = 10, y = 60, rowHeight = 0;
    for (const auto& e : entries_) {
        int w = cairo_image_surface_get_width(e.picture), h = cairo_image_surface_get_height(e.picture);
        // Strips (rows, bars) keep their length up to three cells; pictures
        // larger than a cell both ways (backgrounds, dialogs) are shown at a
        // size where their parts can still be judged.
        double scale = std::min(1.0, double(kMaxShown) / std::max(w, h));
        if (w > h * 2.5)
            scale = std::min(1.0, double(kCell * 3 - 20) / w);
        else if (std::min(w, h) > kMaxShown)
            scale = double(kLargeShown) / std::max(w, h);
        int shownW = int(std::ceil(w * scale)), shownH = int(std::ceil(h * scale));
        double cellW = std::max<double>(kCell, shownW + 20);
        if (x + cellW > kSheetWidth - 10) {
            x = 10;
            y += rowHeight;
            rowHeight = 0;
        }
        placed.push_back({x, y, scale, shownW, shownH});
        x += cellW;
        rowHeight = std::max(rowHeight, double(shownH + kCaption + 20));
    }
    height = int(y + rowHeight + 10);
    return placed;
}

void ContactSheet::drawCell(cairo_t* cr, const Entry& e, const Placed& p) const {
    checker(cr, p.x, p.y, p.shownW, p.shownH);
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_scale(cr, p.scale, p.scale);
    cairo_set_source_surface(cr, e.picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    int w = cairo_image_surface_get_width(e.picture), h = cairo_image_surface_get_height(e.picture);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_font_face(cr, fonts_.face(Font::SansBold));
    cairo_set_font_size(cr, 14);
    cairo_move_to(cr, p.x, p.y + p.shownH + 16);
    cairo_show_text(cr, e.name.c_str());
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_set_font_face(cr, fonts_.face(Font::Sans));
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, p.x, p.y + p.shownH + 31);
    cairo_show_text(cr, (std::to_string(w) + " x " + std::to_string(h) + "  " + e.note).c_str());
}

bool ContactSheet::write(const std::string& path) const {
    int height = 0;
    std::vector<Placed> placed = layout(height);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
    cairo_paint(cr);
    cairo_set_font_face(cr, fonts_.face(Font::SansBold));
    cairo_set_font_size(cr, 26);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 12, 38);
    cairo_show_text(cr, ("Ardenmark assets: " + std::to_string(entries_.size()) + " pictures").c_str());
    for (size_t i = 0; i < entries_.size(); ++i) drawCell(cr, entries_[i], placed[i]);
    cairo_destroy(cr);
    // The sheet is only looked at, so it is compressed lightly.
    bool ok = PngFile::write(sheet, path, 1);
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace assetgen
