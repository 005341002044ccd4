#pragma once
// Raising, upgrading, selling and speeding up buildings. Each action names
// the acting player; it returns false, with the reason recorded in the
// context (see Notice), and the caller undoes whatever it did, when the
// object is not the player's or the rules refuse it.

#include "server/WorldContext.h"

namespace server {

struct BuildingType;

class ConstructionActions {
  public:
    ConstructionActions(WorldContext& context, int actor) : context_(context), actor_(actor) {}

    // A new building of `type` on an empty slot (1 to 20) of the centre
    // (inner 1) or the fields (inner 0); it stands at level 0 until built.
    bool create(int village, int inner, int position, int type);
    bool upgrade(int building);
    // Gives back half of the last level's price and lowers the building by
    // one level, removing it at level 0.
    bool sell(int building);
    // Finishes the village's running construction at once for gold.
    bool speedUp(int village);

    static constexpr int kSlots = 20;

  private:
    struct Standing {
        int village = 0;
        int type = 0;
        int side = 0;
        int level = 0;
        int owner = 0;
    };
    // Reads the actor's building; false when it is gone or another's.
    bool readBuilding(int building, Standing& out) const;
    // The slot is empty and the rules let the type be raised on that side
    // of the village.
    bool placeable(int village, int inner, int position, const BuildingType& entry) const;
    bool workerFree(int village, int side) const;
    bool busy(int building) const;
    int64_t constructionEnd(int village, int baseTime) const;

    WorldContext& context_;
    int actor_;
};

}  // namespace server
