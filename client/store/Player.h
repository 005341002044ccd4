#pragma once
// A player of the world with the ranking values. `ident` 0 means that
// nothing was found.

#include <cstdint>
#include <string>

struct Player {
    std::string name;
    int attacking = 0;
    int defending = 0;
    int ident = 0;
    int population = 0;
    int robbing = 0;
    int alliance = 0;  // 0: none
    int request = 0;
    int64_t shield = 0;  // end of the shield; -1 without one

    bool operator==(const Player&) const = default;
};
