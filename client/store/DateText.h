#pragma once
// The server writes every time as a 19-character date-time text,
// "YYYY-MM-DD hh:mm:ss", in the wall-clock time of the device's zone. The
// store keeps these texts as received and turns them into seconds when it
// builds a record.

#include <cstdint>
#include <string>

namespace store {

// Seconds since the epoch of a server date-time text, read as local time;
// -1 for a text shorter than 19 characters. The digits are read at their
// fixed places (a field without digits reads as 0), the separators are not
// looked at, and out-of-range fields are normalised the way mktime does.
// Daylight saving time is that of the date itself, so a text and the time
// made from it name the same wall-clock moment all year round.
int64_t timeFromText(const std::string& text);

// The server date-time text of a time, in local time.
std::string textFromTime(int64_t time);

}  // namespace store
