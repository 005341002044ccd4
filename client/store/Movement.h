#pragma once
// Troops travelling between two villages.

#include <cstdint>
#include <string>

struct Movement {
    int type = 0;  // 0 reinforcement, 1 raid, 2 attack, 3 and 4 further kinds
    int m_from = 0;
    int target = 0;
    int source = 0;
    std::string package;  // as the server sent it
    int64_t end = 0;
    int64_t start = 0;

    bool operator==(const Movement&) const = default;
};
