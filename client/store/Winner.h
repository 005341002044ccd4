#pragma once
// A winner of the ranking period that has ended.

#include <string>

struct Winner {
    std::string title;  // "Attackers", "Defenders", "Raiders" or "" by type
    int player = 0;
    int points = 0;
    int claimed = 0;  // non-zero once the prize has been claimed
    int type = 0;     // 1 attack, 2 defence, 3 raid, 0 unknown

    bool operator==(const Winner&) const = default;
};
