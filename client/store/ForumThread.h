#pragma once
// A thread of the forum list last downloaded.

#include <cstdint>
#include <string>

struct ForumThread {
    int id = 0;
    std::string title;
    int64_t created_at = 0;
    int64_t last_reply = 0;

    bool operator==(const ForumThread&) const = default;
};
