#pragma once
// One of the player's own villages with its stock as last downloaded.
// `ident` 0 means that the village was not found.

#include <cstddef>
#include <string>

struct Village {
    int ident = 0;
    int granaries = 0;
    int stores = 0;
    int parent = 0;
    int posX = 0;
    int posY = 0;
    // Whole units: the server's numbers are floored on import.
    float wood = 0;
    float stone = 0;
    float iron = 0;
    float crop = 0;
    // At most kMaxNameBytes bytes, cut at a character boundary.
    std::string name;

    static constexpr size_t kMaxNameBytes = 255;

    bool operator==(const Village&) const = default;
};
