#include "store/DateText.h"

#include <ctime>

namespace store {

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

int64_t timeFromText(const std::string& text) {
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

std::string textFromTime(int64_t time) {
    std::time_t seconds = static_cast<std::time_t>(time);
    std::tm fields{};
    if (!localtime_r(&seconds, &fields)) return {};
    char text[64];
    size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return std::string(text, length);
}

}  // namespace store
