#pragma once
// A square of the world map that carries a village. `ident` 0 means that no
// village was found.

#include <string>

struct MapItem {
    int x = 0;
    int y = 0;
    int ident = 0;
    int parent = 0;
    int population = 0;
    int player = 0;
    std::string name;

    bool operator==(const MapItem&) const = default;
};
