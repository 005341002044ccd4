#pragma once
// Turns a line of the frame list into a picture: finds the painter the line
// names and lets it draw on a canvas of the line's size.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "assetgen/BuildingPainter.h"
#include "assetgen/Catalog.h"
#include "assetgen/FrameList.h"
#include "assetgen/Glyphs.h"
#include "assetgen/IconPainter.h"
#include "assetgen/Materials.h"
#include "assetgen/SceneryPainter.h"
#include "assetgen/UnitPainter.h"
#include "assetgen/WidgetPainter.h"

namespace assetgen {

class PictureFactory {
  public:
    PictureFactory(const Palette& palette, const Fonts& fonts, const Catalog& catalog);

    // The drawn picture, or null with `error` naming the list line when the
    // painter or its arguments are unknown.
    std::unique_ptr<Canvas> paint(const FrameSpec& frame, std::string& error) const;
    // Checks the catalog's looks before anything is drawn.
    bool checkLooks(const Catalog& catalog, std::string& error) const;

  private:
    using Painter = std::function<bool(const FrameSpec&, Canvas&)>;

    const Palette& palette_;
    const Fonts& fonts_;
    Glyphs glyphs_;
    Materials materials_;
    IconPainter icons_;
    WidgetPainter widgets_;
    SceneryPainter scenery_;
    BuildingPainter buildings_;
    UnitPainter units_;
    std::map<std::string, Painter> painters_;
};

}  // namespace assetgen
