#pragma once
// A building type of the catalog: its level-1 cost, build time, population
// and prerequisite. `ident` 0 means that nothing was found.

#include <string>

struct Building {
    int ident = 0;
    int wood = 0;
    int stone = 0;
    int iron = 0;
    int crop = 0;
    int time = 0;  // seconds
    int popelation = 0;
    int req_id = 0;  // 0: no prerequisite
    int req_level = 0;
    std::string name;
    std::string description;

    bool operator==(const Building&) const = default;
};
