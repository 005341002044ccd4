#pragma once
// The pictures of the controls: buttons and their pressed states, list row
// backgrounds, bars and slider parts, text fields, tabs, the sending-kind
// buttons, the round menu and flyer buttons, mail and movement marks, and
// the small plates the screens put behind pictures.

#include <string>

#include "assetgen/FrameList.h"
#include "assetgen/Glyphs.h"
#include "assetgen/Materials.h"

namespace assetgen {

class WidgetPainter {
  public:
    WidgetPainter(const Materials& materials, const Glyphs& glyphs);

    // Each returns false when the frame's arguments name no known variant.
    bool button(const FrameSpec& frame, Canvas& c) const;
    bool row(const FrameSpec& frame, Canvas& c) const;
    bool bar(const FrameSpec& frame, Canvas& c) const;
    bool input(const FrameSpec& frame, Canvas& c) const;
    bool tab(const FrameSpec& frame, Canvas& c) const;
    bool kind(const FrameSpec& frame, Canvas& c) const;
    bool medallion(const FrameSpec& frame, Canvas& c) const;
    bool roundel(const FrameSpec& frame, Canvas& c) const;
    bool plate(const FrameSpec& frame, Canvas& c) const;
    bool mail(const FrameSpec& frame, Canvas& c) const;
    bool movement(const FrameSpec& frame, Canvas& c) const;
    bool caption(const FrameSpec& frame, Canvas& c) const;
    bool topbar(const FrameSpec& frame, Canvas& c) const;

  private:
    Rgb colour(const std::string& name) const { return m_.palette()[name]; }
    // The glyph in a square of `side` centred on (cx, cy), with a soft shadow.
    void glyphAt(Canvas& c, const std::string& glyph, double cx, double cy, double side, const Rgb& ink,
                 const Rgb& ground) const;

    const Materials& m_;
    const Glyphs& glyphs_;
};

}  // namespace assetgen
