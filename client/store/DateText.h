#pragma once
// The server writes every time as a 19-character date-time text,
// "YYYY-MM-DD hh:mm:ss", in the wall-clock time of the device's zone. The
// store keeps these texts as received and turns them into seconds when it
// builds a record. The reading itself is the one every screen uses,
// GameUtilities::DateTimeFromText (util/GameUtilities.h), so that a record
// and a countdown can never disagree about a text.

#include <cstdint>
#include <string>

namespace store {

// Seconds since the epoch of a server date-time text, read as local time;
// -1 for a text shorter than 19 characters.
int64_t timeFromText(const std::string& text);

// The server date-time text of a time, in local time.
std::string textFromTime(int64_t time);

}  // namespace store
