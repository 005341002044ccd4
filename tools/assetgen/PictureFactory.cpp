/*
 * Maps painter names to callables over its own painter objects and runs the one a frame names on a
 * fresh canvas. checkLooks tests the catalog's shapes and colours beforehand, while paint catches
 * what shows up during drawing: a refusal by the painter, or a colour missing from the palette.
 * The palette, fonts and catalog are passed in by the caller; the palette and fonts are held by
 * reference and must outlive the factory.
 */
#include "assetgen/PictureFactory.h"

namespace assetgen {

PictureFactory::PictureFactory(const Palette& palette, const Fonts& fonts, const Catalog& catalog)
    : palette_(palette),
      fonts_(fonts),
      materials_(palette),
      icons_(palette, glyphs_),
      widgets_(materials_, glyphs_),
      scenery_(materials_),
      buildings_(materials_, catalog),
      units_(materials_, catalog) {
    // Binds a WidgetPainter method to widgets_. The result captures this, so a copied or moved
    // factory would hold entries still pointing at the old object; the method pointer is captured
    // by value because the parameter is gone once widget returns.
    auto widget = [this](bool (WidgetPainter::*method)(const FrameSpec&, Canvas&) const) {
        return [this, method](const FrameSpec& s, Canvas& c) { return (widgets_.*method)(s, c); };
    };
    painters_ = {
        {"button", widget(&WidgetPainter::button)},
        {"row", widget(&WidgetPainter::row)},
        {"bar", widget(&WidgetPainter::bar)},
        {"input", widget(&WidgetPainter::input)},
        {"tab", widget(&WidgetPainter::tab)},
        {"kind", widget(&WidgetPainter::kind)},
        {"medallion", widget(&WidgetPainter::medallion)},
        {"roundel", widget(&WidgetPainter::roundel)},
        {"plate", widget(&WidgetPainter::plate)},
        {"mail", widget(&WidgetPainter::mail)},
        {"movement", widget(&WidgetPainter::movement)},
        {"caption", widget(&WidgetPainter::caption)},
        {"topbar", widget(&WidgetPainter::topbar)},
        {"icon", [this](const FrameSpec& s, Canvas& c) { return icons_.icon(s, c); }},
        {"background", [this](const FrameSpec& s, Canvas& c) { return scenery_.background(s, c); }},
        {"dialog", [this](const FrameSpec& s, Canvas& c) { return scenery_.dialog(s, c); }},
        {"tile", [this](const FrameSpec& s, Canvas& c) { return scenery_.tile(s, c); }},
        {"land", [this](const FrameSpec& s, Canvas& c) { return scenery_.land(s, c); }},
        {"building", [this](const FrameSpec& s, Canvas& c) { return buildings_.paint(s, c); }},
        {"unit", [this](const FrameSpec& s, Canvas& c) { return units_.paint(s, c); }},
    };
}

bool PictureFactory::checkLooks(const Catalog& catalog, std::string& error) const {
    for (const auto& b : catalog.buildings()) {
        // Colours are tested with knows, not looked up, so a bad look is reported here without
        // marking the palette and making later paint calls fail.
        if (!buildings_.knows(b.look.shape) || !palette_.knows(b.look.main) ||
            !palette_.knows(b.look.accent)) {
            error = "building " + std::to_string(b.ident) + ": its look needs a known shape and two colours";
            return false;
        }
    }
    for (const auto& u : catalog.units()) {
        // A unit may leave its horse colour empty; tunic and trim are required.
        bool colours = palette_.knows(u.look.tunic) && palette_.knows(u.look.trim) &&
                       (u.look.horse.empty() || palette_.knows(u.look.horse));
        if (!units_.knowsLook(u.look) || !colours) {
            error = "unit " + std::to_string(u.ident) + ": its look needs a known figure, weapon and colours";
            return false;
        }
    }
    return true;
}

std::unique_ptr<Canvas> PictureFactory::paint(const FrameSpec& frame, std::string& error) const {
    auto painter = painters_.find(frame.painter);
    auto canvas = std::make_unique<Canvas>(frame.width, frame.height, fonts_);
    // The lookup is tested first, so the end iterator is never called. An unknown name and refused
    // arguments share one message.
    if (painter == painters_.end() || !painter->second(frame, *canvas)) {
        error = "line " + std::to_string(frame.line) + " (" + frame.name + "): painter \"" + frame.painter +
                "\" does not know these arguments";
        return nullptr;
    }
    // This can only be checked after drawing, since a missing colour does not stop a painter. The
    // palette keeps the name, so later calls with the same palette fail here too, each blaming its
    // own line.
    if (!palette_.firstUnknown().empty()) {
        error = "line " + std::to_string(frame.line) + " (" + frame.name + "): no colour \"" +
                palette_.firstUnknown() + "\" in the palette";
        return nullptr;
    }
    return canvas;
}

}  // namespace assetgen
