#pragma once
// A group of units of one type and level: where they stand and where they
// come from.

struct Army {
    int count = 0;
    int unit = 0;
    int level = 0;
    int village = 0;  // where they stand now
    int a_from = 0;   // their home village
    int player = 0;

    bool operator==(const Army&) const = default;
};
