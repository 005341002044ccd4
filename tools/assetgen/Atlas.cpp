/*
 * Collects named pictures, lays them out in rows on one texture of fixed width, then writes the
 * pixels and a property list that describes the frames. pack() works out the placements and the
 * height that both writers read, so it has to succeed before either is called, and again after
 * another picture is added. Placements share their index with the entries; only the property list
 * puts the frames in name order.
 */
#include "assetgen/Atlas.h"

#include <algorithm>
#include <numeric>

#include "assetgen/PngFile.h"

namespace assetgen {

namespace {

constexpr int kGap = 2;

// Reads from the input and appends to a separate string, so the ampersand of an entity just
// written is not escaped again. Quotes pass through unchanged, which suits element text but not
// attribute values.
std::string escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

}  // namespace

Atlas::~Atlas() {
    for (auto& entry : entries_) cairo_surface_destroy(entry.picture);
}

void Atlas::add(const std::string& name, cairo_surface_t* picture) {
    entries_.push_back({name, cairo_surface_reference(picture)});
}

bool Atlas::pack(std::string& error) {
    // Sorts indices rather than the entries, so placed_[i] still belongs to entries_[i]
    // afterwards.
    std::vector<size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), 0);
    auto heightOf = [&](size_t i) { return cairo_image_surface_get_height(entries_[i].picture); };
    auto widthOf = [&](size_t i) { return cairo_image_surface_get_width(entries_[i].picture); };
    // Tallest first, then widest, then by name: the same layout every build.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (heightOf(a) != heightOf(b)) return heightOf(a) > heightOf(b);
        if (widthOf(a) != widthOf(b)) return widthOf(a) > widthOf(b);
        return entries_[a].name < entries_[b].name;
    });
    placed_.assign(entries_.size(), {});
    int x = kGap, y = kGap, shelf = 0;
    for (size_t i : order) {
        int w = widthOf(i), h = heightOf(i);
        // Needs the gap on both sides: at a width of 2048 the widest frame that fits is 2044. On
        // failure height_ keeps its old value and the frames not yet reached stay blank.
        if (w + 2 * kGap > width_) {
            error = entries_[i].name + " is wider than the atlas";
            return false;
        }
        // At width 2048, frames of 1000x100, 1000x80 and 200x50 land at (2,2), (1004,2) and,
        // because 2006 + 200 + 2 is too wide, at (2,104). The final height is 104 + 50 + 2 = 156.
        if (x + w + kGap > width_) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        placed_[i] = {entries_[i].name, x, y, w, h};
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    height_ = y + shelf + kGap;
    return true;
}

bool Atlas::writeTexture(const std::string& path) const {
    cairo_surface_t* texture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* cr = cairo_create(texture);
    // SOURCE copies the pictures' pixels with their alpha instead of blending them onto the
    // texture.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < entries_.size(); ++i) {
        cairo_set_source_surface(cr, entries_[i].picture, placed_[i].x, placed_[i].y);
        cairo_rectangle(cr, placed_[i].x, placed_[i].y, placed_[i].width, placed_[i].height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    bool ok = PngFile::write(texture, path);
    cairo_surface_destroy(texture);
    return ok;
}

std::string Atlas::plist(const std::string& textureName) const {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    // Sorts pointers into placed_, so the frames themselves keep their order.
    std::vector<const PackedFrame*> byName;
    for (const auto& frame : placed_) byName.push_back(&frame);
    std::sort(byName.begin(), byName.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (const PackedFrame* f : byName) {
        std::string size = "{" + std::to_string(f->width) + "," + std::to_string(f->height) + "}";
        out += "<key>" + escaped(f->name) + "</key>\n<dict>\n";
        out += "<key>frame</key><string>{{" + std::to_string(f->x) + "," + std::to_string(f->y) + "}," +
               size + "}</string>\n";
        out += "<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n";
        out += "<key>sourceColorRect</key><string>{{0,0}," + size + "}</string>\n";
        out += "<key>sourceSize</key><string>" + size + "</string>\n</dict>\n";
    }
    out += "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n";
    out += "<key>textureFileName</key><string>" + escaped(textureName) + "</string>\n";
    out +=
        "<key>size</key><string>{" + std::to_string(width_) + "," + std::to_string(height_) + "}</string>\n";
    out += "</dict>\n</dict>\n</plist>\n";
    return out;
}

}  // namespace assetgen
