#pragma once
// A post of the forum thread last downloaded.

#include <cstdint>
#include <string>

struct Post {
    int id = 0;
    int parent_id = 0;
    int player_id = 0;
    std::string title;
    std::string text;
    int64_t created_at = 0;

    bool operator==(const Post&) const = default;
};
