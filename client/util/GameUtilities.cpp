#include "util/GameUtilities.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "rules/Travel.h"
#include "util/Session.h"

namespace {

// An optional "-", then the digits that follow, within the field's width.
int readField(const std::string& text, size_t begin, size_t width) {
    size_t end = begin + width;
    bool negative = text[begin] == '-';
    int value = 0;
    for (size_t i = negative ? begin + 1 : begin; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

std::string int2str(int64_t n) { return std::to_string(n); }

int str2int(const std::string& text) {
    size_t i = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<int64_t>(INT_MAX) + 1) return 0;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return 0;
    return static_cast<int>(value);
}

bool in_array(int value, const std::vector<int>& list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string timeBetween(engine::Vec2 first, engine::Vec2 second) {
    return GameUtilities::FormatTimeInterval(GameUtilities::timeBetweenVillages(first, second));
}

std::string GameUtilities::FormatTimeInterval(int64_t seconds) {
    // The size is taken unsigned so that even the most negative value has one.
    uint64_t size = seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu:%02u:%02u", seconds < 0 ? "-" : "",
                  static_cast<unsigned long long>(size / 3600), static_cast<unsigned>(size / 60 % 60),
                  static_cast<unsigned>(size % 60));
    return text;
}

int64_t GameUtilities::TimeIntervalBetweenDates(int64_t a, int64_t b) { return b - a; }

int64_t GameUtilities::TimeIntervalSinceDate(int64_t t) {
    int64_t interval = 0;
    if (!__builtin_sub_overflow(t, Session::serverNow(), &interval)) return interval;
    return t < 0 ? INT64_MIN : INT64_MAX;
}

int64_t GameUtilities::DateTimeFromText(const std::string& text) {
    if (text.size() < 19) return -1;
    std::tm fields{};
    fields.tm_year = readField(text, 0, 4) - 1900;
    fields.tm_mon = readField(text, 5, 2) - 1;
    fields.tm_mday = readField(text, 8, 2);
    fields.tm_hour = readField(text, 11, 2);
    fields.tm_min = readField(text, 14, 2);
    fields.tm_sec = readField(text, 17, 2);
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}

std::string GameUtilities::FormatDateTime(const std::string& format, int64_t t) {
    if (format.empty()) return {};
    std::time_t seconds = static_cast<std::time_t>(t);
    std::tm fields{};
    if (!localtime_r(&seconds, &fields)) return {};
    // strftime gives 0 both for a buffer too small and for an empty result,
    // so the buffer grows up to a bound that no real format reaches.
    for (size_t capacity = 64 + format.size() * 4; capacity <= (1u << 20); capacity *= 2) {
        std::string out(capacity, '\0');
        size_t length = std::strftime(out.data(), out.size(), format.c_str(), &fields);
        if (length > 0) {
            out.resize(length);
            return out;
        }
    }
    return {};
}

std::string GameUtilities::DateTime(int64_t t) { return FormatDateTime("%Y-%m-%d %H:%M:%S", t); }

std::string GameUtilities::DateTimeOnTwoLines(int64_t t) {
    std::string text = DateTime(t);
    if (text.size() > 10 && text[10] == ' ') text[10] = '\n';
    return text;
}

// The rule itself, which caps far-off squares and takes no number for no
// distance; only a unit that does not travel is the screens' own case.
int GameUtilities::timeBetweenVillagesWithSpeed(engine::Vec2 a, engine::Vec2 b, int speed) {
    if (speed <= 0) return 0;
    return rules::travelSeconds(a.x, a.y, b.x, b.y, speed);
}

int GameUtilities::timeBetweenVillages(engine::Vec2 a, engine::Vec2 b) {
    return timeBetweenVillagesWithSpeed(a, b, kDefaultSpeed);
}
