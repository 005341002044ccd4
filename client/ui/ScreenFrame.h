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
// Keeps a title of any length within `room`, the width its line leaves
// between the buttons on either side of it: a title too wide is set
// smaller, down to kSmallestTitleScale, and what still does not fit is cut
// with an ellipsis. Never under a button, never unreadable.
inline constexpr float kSmallestTitleScale = 0.75f;
void fitScreenTitle(engine::Label& title, float room);
// Turns a player's text into the text of a page's element (not of an
// attribute): nothing in it opens a tag, an entity or an attribute, and no
// word of it is wider than a page. A run of more than kUnbrokenRun
// characters without a space gets a place to wrap after every kUnbrokenRun
// of them (never inside a character's UTF-8 bytes or an entity, nor before
// a mark that belongs to the character before it); the page still reads
// exactly the text.
std::string escapedHtml(const std::string& text);
// The widest letter of the pages' font (U+01C4) is 22 points wide at their
// 16, so that sixteen of them in a thread's name column and sixteen more in
// the text beside it still fit the screen; seventeen would not.
inline constexpr int kUnbrokenRun = 16;
// What escapedHtml puts where a long run may wrap: an empty comment, which
// the page shows as nothing.
inline constexpr const char* kWrapHere = "<!---->";

}  // namespace ui
