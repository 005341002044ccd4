#pragma once
// A message between players. `ident` 0 means that nothing was found.

#include <cstdint>
#include <string>

struct Message {
    int ident = 0;
    int sender = 0;
    int receiver = 0;
    bool viewed = false;
    std::string title;
    std::string body;
    int64_t time = 0;

    bool operator==(const Message&) const = default;
};
