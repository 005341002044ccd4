#pragma once
// The frame of the full-screen lists and pages (messages, reports, the
// forum): the leather over the whole screen, the bar along the top and, on
// the bar, the screen's title in cream without an outline. Dialog-free
// screens add their buttons on the title's line, y0.

#include <string>

#include "engine/Label.h"
#include "engine/Node.h"

namespace ui {

// The height of the title's line: the visible height − 32, whole.
float screenTitleLine();
// The leather at z-order 0 and the bar at 1.
void addScreenBackdrop(engine::Node& layer);
// The title, centred on the title's line at z-order 2.
engine::Label* addScreenTitle(engine::Node& layer, const std::string& title);
// Both together.
void addScreenFrame(engine::Node& layer, const std::string& title);
// Turns a player's text into page text: nothing in it opens a tag, an
// entity or an attribute.
std::string escapedHtml(const std::string& text);

}  // namespace ui
