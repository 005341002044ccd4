#pragma once
// What every piece of game logic works with during one request: the
// connection (inside the request's transaction), the catalogs, the world's
// clock, the request's time, the cache of the shared document parts, and
// the reason its action was refused, once one was.

#include <cstdint>
#include <string>
#include <utility>

#include "server/Notice.h"

namespace server {

class Catalog;
class CommunityCache;
class Database;
class GameTime;

struct WorldContext {
    WorldContext(Database& db, const Catalog& catalog, const GameTime& time, int64_t now,
                 CommunityCache* cache = nullptr)
        : db(db), catalog(catalog), time(time), now(now), cache(cache) {}

    Database& db;
    const Catalog& catalog;
    const GameTime& time;
    int64_t now;
    CommunityCache* cache;  // may be null: nothing is cached then
    Notice notice;

    // Records why the action is refused (see Notice); always false.
    bool refuse(std::string reason) { return notice.refuse(std::move(reason)); }
};

}  // namespace server
