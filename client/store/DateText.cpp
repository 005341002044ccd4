/*
 * Converts between server date-time texts and seconds by forwarding both directions to
 * GameUtilities.
 */
#include "store/DateText.h"

#include "util/GameUtilities.h"

namespace store {

int64_t timeFromText(const std::string& text) { return GameUtilities::DateTimeFromText(text); }

std::string textFromTime(int64_t time) { return GameUtilities::DateTime(time); }

}  // namespace store
