#pragma once
// The tables of a world file, created when missing. A new world also gets
// its own player (id 1), the owner of the seeded villages, and remembers
// when it began and how large its map is.

#include <cstdint>

namespace server {

class Database;

class WorldSchema {
  public:
    // Creates whatever is missing; false when SQL fails.
    static bool create(Database& database, int64_t now);
    // After rows came in with ids of their own (a world brought over from
    // another store): the ids the store picks next follow the highest.
    static bool restartIds(Database& database);

    // The map runs from -radius to +radius on both axes.
    static int mapRadius(Database& database);
    static void setMapRadius(Database& database, int radius);
    static int64_t createdAt(Database& database);
    // A number that changes with every change to what every player sees of
    // the others (players, alliances, the map's villages); triggers keep it.
    static int64_t communityGeneration(Database& database);

    static constexpr int kDefaultMapRadius = 50;
};

}  // namespace server
