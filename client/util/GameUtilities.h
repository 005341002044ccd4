#pragma once
// Small shared helpers of the whole client: integers as text, the server's
// date-time text, countdown texts against the server's clock, and travel
// times between map squares.
//
// Every countdown in the game is an end time on the server's clock minus the
// server's now, so all of them go through TimeIntervalSinceDate and
// FormatTimeInterval. Times are 64-bit seconds since the epoch on the
// device's clock; the server's now is the device's now plus the offset the
// session holds (util/Session.h).
//
// The widget factories the screens share (buttons, inputs, tables) belong to
// this class as well and live in ui/GameUtilitiesUi.cpp; the label styles are
// in ui/Labels.h.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "engine/Geometry.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"

// Decimal text: "0", a leading "-" for negatives, no leading zeros.
std::string int2str(int64_t n);
// An optional leading "-", then the decimal digits that follow; reading stops
// at the first other character. No digits, a leading "+" or space, or a value
// beyond 32 bits gives 0.
int str2int(const std::string& text);
bool in_array(int value, const std::vector<int>& list);
// The travel time between two map squares (a village's posX and posY) as a
// countdown text.
std::string timeBetween(engine::Vec2 first, engine::Vec2 second);

class GameUtilities {
  public:
    // The speed of timeBetweenVillages, in squares per hour.
    static constexpr int kDefaultSpeed = 15;

    // "%d:%02d:%02d" of hours (not wrapped at 24), minutes and seconds. A
    // negative interval (a countdown already past) is written as a "-" and
    // the text of its size.
    static std::string FormatTimeInterval(int64_t seconds);
    // b - a.
    static int64_t TimeIntervalBetweenDates(int64_t a, int64_t b);
    // The seconds from the server's now until t; negative once t is past.
    static int64_t TimeIntervalSinceDate(int64_t t);

    // The server's 19-character date-time text "YYYY-MM-DD hh:mm:ss", read as
    // wall-clock time in the device's zone; -1 for a shorter text. The
    // digits are read at their fixed places (a field without digits reads
    // as 0), the separators are not looked at, and out-of-range fields are
    // normalised the way mktime does. Daylight saving time is that of the
    // date itself, so a text and the time made from it name the same
    // wall-clock moment all year round. The store reads its records' times
    // through this too (store/DateText.h).
    static int64_t DateTimeFromText(const std::string& text);
    // t in local time through strftime with the format; the whole text,
    // however long.
    static std::string FormatDateTime(const std::string& format, int64_t t);
    // t as a server date-time text.
    static std::string DateTime(int64_t t);
    // A list's date: the date on the first line and the clock time on the
    // second, by turning the blank between them into a line feed. A text
    // without that blank (a date far outside the usual years) stays as it is.
    static std::string DateTimeOnTwoLines(int64_t t);

    // Seconds to travel from a to b at `speed` squares per hour, divided by 3
    // as the game's pace, in the single-precision steps of
    // rules::travelSeconds, which the server's arrivals come from. A speed of
    // 0 or below is a unit that does not travel (a damaged or missing catalog
    // row) and gives 0, so that no screen shows an invented time for it.
    static int timeBetweenVillagesWithSpeed(engine::Vec2 a, engine::Vec2 b, int speed);
    static int timeBetweenVillages(engine::Vec2 a, engine::Vec2 b);

    // The widget factories. They are defined in ui/GameUtilitiesUi.cpp, so
    // only ui and the floors above it, which link ui, can call them; the
    // build links every floor on its own to keep it so.
    enum class ButtonSize { Normal, Tiny };
    // The standard picture button, centred on `position`, with its caption
    // as a label child carrying the same tag: cream on the normal (dark)
    // picture, dark brown on the tiny (light) one. Without a tag the button
    // is one of a dialog's action buttons (tag 150). The caller puts the
    // item into a menu.
    static std::unique_ptr<engine::MenuItem> createButton(const std::string& text,
                                                          engine::MenuItem::Callback callback,
                                                          engine::Vec2 position,
                                                          ButtonSize size = ButtonSize::Normal);
    static std::unique_ptr<engine::MenuItem> createButton(const std::string& text,
                                                          engine::MenuItem::Callback callback,
                                                          engine::Vec2 position, ButtonSize size, int tag);
    // The standard 460 x 48 text field, blue text, at most 25 letters unless
    // told otherwise; createTextArea is its 460 x 300 form for longer texts.
    static std::unique_ptr<engine::EditBox> createInput(const std::string& text, engine::Vec2 position,
                                                        engine::Vec2 anchor);
    static std::unique_ptr<engine::EditBox> createInput(const std::string& text, engine::Vec2 position,
                                                        engine::Vec2 anchor, int maxLength);
    static std::unique_ptr<engine::EditBox> createTextArea(const std::string& text, engine::Vec2 position,
                                                           engine::Vec2 anchor, int maxLength);
    // Stacks the rows upwards from the bottom (the first node is the lowest
    // row) into a vertical scroll view of `viewSize` at `position`, showing
    // the top row first; a list shorter than the view sits at its top. Null
    // rows are skipped.
    static std::unique_ptr<engine::ScrollView> createTable(std::vector<std::unique_ptr<engine::Node>> nodes,
                                                           engine::Size viewSize, engine::Vec2 position);
};
