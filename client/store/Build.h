#pragma once
// A building standing in a slot of one of the player's villages. `ident` 0
// means that nothing stands there.

struct Build {
    int ident = 0;
    int building = 0;  // the catalog type
    int village = 0;
    int level = 0;
    int inner = 0;     // 1: village centre, 0: outer ring
    int position = 0;  // slot 1-21

    bool operator==(const Build&) const = default;
};
