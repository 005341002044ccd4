#pragma once
// An alliance of the world. `ident` 0 means that nothing was found.

#include <string>

struct Alliance {
    std::string name;
    std::string description;
    int attacking = 0;
    int defending = 0;
    int ident = 0;
    int population = 0;
    int robbing = 0;
    int invited = 0;
    int founder = 0;  // the founding player, who manages it

    bool operator==(const Alliance&) const = default;
};
