#pragma once
// How far a unit type has been researched and improved in a village.
// `village` 0 means that nothing was found.

#include <cstdint>

struct Research {
    int village = 0;
    int type = 0;
    int level = 0;
    int done = 0;       // the server's "ready" flag
    int64_t ready = 0;  // end of the job in progress; -1 without one

    bool operator==(const Research&) const = default;
};
