#pragma once
// The small coloured icons of resources and unit values — wood, stone, iron,
// crop, gold, time, attack, the two defences, speed, booty and people —
// each a shape a player knows at a glance, with a dark rim so that it reads
// on the light rows and on the dark ones alike.

#include <string>

#include "assetgen/FrameList.h"
#include "assetgen/Glyphs.h"
#include "assetgen/Palette.h"

namespace assetgen {

class IconPainter {
  public:
    IconPainter(const Palette& palette, const Glyphs& glyphs) : p_(palette), glyphs_(glyphs) {}

    bool icon(const FrameSpec& frame, Canvas& c) const;
    bool knows(const std::string& name) const;

  private:
    void wood(Canvas& c) const;
    void stone(Canvas& c) const;
    void iron(Canvas& c) const;
    void crop(Canvas& c) const;
    void coins(Canvas& c) const;
    void coin(Canvas& c, double cx, double cy, double rx, double ry) const;
    void clock(Canvas& c) const;
    void sword(Canvas& c) const;
    void shield(Canvas& c, bool cavalry) const;
    void outlined(Canvas& c, const std::string& glyph, const std::string& fill) const;

    const Palette& p_;
    const Glyphs& glyphs_;
};

}  // namespace assetgen
