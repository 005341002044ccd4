#pragma once
// The whole-number options of a bench's command line: "--name N", with N
// a decimal from 0 to 1,000,000.

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

struct IntFlag {
    const char* name;
    int* value;
};

// Sets the flag called `name` from `text`; false for a name none of them
// has, or a text that is no such number.
template <size_t N>
bool setIntFlag(const IntFlag (&flags)[N], std::string_view name, const char* text) {
    const IntFlag* flag = std::find_if(std::begin(flags), std::end(flags),
                                       [&](const IntFlag& candidate) { return name == candidate.name; });
    if (flag == std::end(flags)) return false;
    char* end = nullptr;
    long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < 0 || number > 1000000) return false;
    *flag->value = static_cast<int>(number);
    return true;
}
