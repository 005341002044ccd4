#pragma once
// The picture of each building type, drawn from its catalog look: a shape
// (hall, barn, forge, field, ...) in the type's own colours, standing on a
// patch of ground, with the initial of its name on a badge so that no two
// types can be mistaken for each other. The same drawing serves every size
// the screens ask for; the rampart also has a wide strip that spans the
// village's front.

#include <functional>
#include <map>
#include <string>

#include "assetgen/Catalog.h"
#include "assetgen/FrameList.h"
#include "assetgen/Materials.h"

namespace assetgen {

class BuildingPainter {
  public:
    BuildingPainter(const Materials& materials, const Catalog& catalog);

    bool knows(const std::string& shape) const { return shapes_.count(shape) > 0; }
    // The type is the frame's expanded type, or its first argument.
    bool paint(const FrameSpec& frame, Canvas& c) const;

  private:
    struct Colours {
        Rgb main, accent, line;
    };
    using Shape = std::function<void(const BuildingPainter&, Canvas&, const Colours&)>;

    Rgb colour(const std::string& name) const { return m_.palette()[name]; }
    void badge(Canvas& c, const std::string& initial, double cx, double cy, double r) const;
    void strip(Canvas& c, const BuildingType& type, const Colours& k) const;

    // Parts the shapes are built from, in design units (y down, ground at 86).
    void ground(Canvas& c, const Rgb& tint) const;
    void wall(Canvas& c, double x, double top, double w, double bottom, const Rgb& colour,
              const Colours& k) const;
    void roof(Canvas& c, double x, double eaves, double w, double peak, const Rgb& colour,
              const Colours& k) const;
    void door(Canvas& c, double x, double w, double top, double bottom, const Colours& k) const;
    void window(Canvas& c, double x, double y, double size, const Colours& k) const;
    void flag(Canvas& c, double x, double base, double height, const Rgb& colour, const Colours& k) const;
    void fence(Canvas& c, double x0, double x1, double y, const Colours& k) const;
    void tree(Canvas& c, double x, double y, double size, const Rgb& leaves, const Colours& k) const;
    void rock(Canvas& c, double x, double y, double w, double h, const Rgb& stone, const Colours& k) const;
    void stakes(Canvas& c, double x0, double x1, double bottom, double height, const Rgb& wood,
                const Colours& k) const;

    void hall(Canvas& c, const Colours& k) const;
    void barn(Canvas& c, const Colours& k) const;
    void loft(Canvas& c, const Colours& k) const;
    void yard(Canvas& c, const Colours& k) const;
    void drill(Canvas& c, const Colours& k) const;
    void lore(Canvas& c, const Colours& k) const;
    void forge(Canvas& c, const Colours& k) const;
    void stable(Canvas& c, const Colours& k) const;
    void shed(Canvas& c, const Colours& k) const;
    void market(Canvas& c, const Colours& k) const;
    void range(Canvas& c, const Colours& k) const;
    void embassy(Canvas& c, const Colours& k) const;
    void rampart(Canvas& c, const Colours& k) const;
    void wagon(Canvas& c, const Colours& k) const;
    void forest(Canvas& c, const Colours& k) const;
    void quarry(Canvas& c, const Colours& k) const;
    void mine(Canvas& c, const Colours& k) const;
    void farm(Canvas& c, const Colours& k) const;

    const Materials& m_;
    const Catalog& catalog_;
    std::map<std::string, Shape> shapes_;
};

}  // namespace assetgen
