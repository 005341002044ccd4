#pragma once
// The large pictures: the full-screen backgrounds (loading screen, village
// ground, leather, letter), the two dialog frames, the world map's tiles and
// the empty building plot.

#include <string>

#include "assetgen/FrameList.h"
#include "assetgen/Materials.h"

namespace assetgen {

class SceneryPainter {
  public:
    explicit SceneryPainter(const Materials& materials) : m_(materials) {}

    bool background(const FrameSpec& frame, Canvas& c) const;
    bool dialog(const FrameSpec& frame, Canvas& c) const;
    bool tile(const FrameSpec& frame, Canvas& c) const;
    bool land(const FrameSpec& frame, Canvas& c) const;

  private:
    Rgb colour(const std::string& name) const { return m_.palette()[name]; }
    void leather(Canvas& c, unsigned seed) const;
    void vignette(Canvas& c, double strength) const;
    void loading(Canvas& c) const;
    void village(Canvas& c) const;
    void villageGround(Canvas& c, double top, double bottom) const;
    void bank(Canvas& c, double top, double bottom) const;
    void letter(Canvas& c) const;
    void tree(Canvas& c, double x, double y, double size) const;
    void cottage(Canvas& c, double x, double y, double size, const Rgb& roof) const;

    const Materials& m_;
};

}  // namespace assetgen
