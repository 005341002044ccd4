#pragma once
// What every piece of game logic works with during one request: the
// connection (inside the request's transaction), the catalogs, the world's
// clock, the request's time and the cache of the shared document parts.

#include <cstdint>

namespace server {

class Catalog;
class CommunityCache;
class Database;
class GameTime;

struct WorldContext {
    Database& db;
    const Catalog& catalog;
    const GameTime& time;
    int64_t now;
    CommunityCache* cache = nullptr;  // may be null: nothing is cached then
};

}  // namespace server
