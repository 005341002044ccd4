#pragma once
// The pictures of each unit type, drawn from its catalog look: a soldier on
// foot, a rider or a siege engine, with the weapon and colours of the type,
// and the initial of its name. Three framings share the drawing: the small
// portrait (training buttons and list rows), the tall card (the unit's own
// dialog) and the bare portrait the battle reports show.

#include <string>

#include "assetgen/Catalog.h"
#include "assetgen/FrameList.h"
#include "assetgen/Materials.h"

namespace assetgen {

class UnitPainter {
  public:
    UnitPainter(const Materials& materials, const Catalog& catalog) : m_(materials), catalog_(catalog) {}

    bool knowsLook(const UnitLook& look) const;
    // Arguments: "portrait" or "card".
    bool paint(const FrameSpec& frame, Canvas& c) const;

  private:
    struct Colours {
        Rgb tunic, trim, horse, line, skin;
    };

    Rgb colour(const std::string& name) const { return m_.palette()[name]; }
    void portrait(Canvas& c, const UnitType& unit, const Colours& k) const;
    void card(Canvas& c, const UnitType& unit, const Colours& k) const;
    void figure(Canvas& c, const UnitLook& look, const Colours& k) const;
    void badge(Canvas& c, const std::string& initial, double cx, double cy, double r, const Colours& k) const;

    // Figures in design units, standing on y = 92.
    void soldier(Canvas& c, const std::string& weapon, const Colours& k) const;
    void headgear(Canvas& c, const std::string& weapon, const Colours& k, double x, double y) const;
    void weaponFor(Canvas& c, const std::string& weapon, const Colours& k) const;
    void rider(Canvas& c, const std::string& weapon, const Colours& k) const;
    void horse(Canvas& c, const Colours& k, bool caparison) const;
    void ram(Canvas& c, const Colours& k) const;
    void thrower(Canvas& c, const Colours& k) const;

    const Materials& m_;
    const Catalog& catalog_;
};

}  // namespace assetgen
