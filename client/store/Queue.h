#pragma once
// A running construction or training job.

#include <cstdint>

struct Queue {
    int item = 0;  // building type or unit type
    int type = 0;  // 0: outer ring construction, 1: centre construction, 2: training
    int village = 0;
    int count = 0;
    int position = 0;
    int64_t start = 0;
    int64_t end = 0;

    bool operator==(const Queue&) const = default;
};
