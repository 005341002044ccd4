#pragma once
// One of the player's own villages with its stock as last downloaded.
// `ident` 0 means that the village was not found.

#include <cstddef>
#include <string>

#include "engine/Geometry.h"
#include "util/GameUtilities.h"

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

// The travel time between two of the player's villages as a countdown text,
// from their map squares.
inline std::string timeBetween(const Village& first, const Village& second) {
    return timeBetween(engine::Vec2(static_cast<float>(first.posX), static_cast<float>(first.posY)),
                       engine::Vec2(static_cast<float>(second.posX), static_cast<float>(second.posY)));
}
