#pragma once
// A battle or trade report. `ident` 0 means that nothing was found.

#include <cstdint>
#include <string>

struct Report {
    int ident = 0;
    bool viewed = false;
    std::string title;
    std::string body;  // a JSON document of its own
    int64_t time = 0;

    bool operator==(const Report&) const = default;
};
