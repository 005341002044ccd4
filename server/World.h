#pragma once
// A world kept in a store (a SQLite file, or a PostgreSQL database that
// other processes may serve too): the catalogs it plays by, its clock, and
// pools of connections. Every change runs in one write transaction, and no
// update is lost when players act at once: in a SQLite file the writers
// take turns on one connection; on PostgreSQL changes run side by side
// under the locks of what they touch (see PostgresDatabase), and one that
// meets a conflict runs again. Readers work on their own snapshots beside
// them. Before anything is read or changed, the world is brought up to the
// present. A SQLite file's write-ahead log is copied back and started
// again whenever a commit has left it long, so it stays a few MB however
// the reads overlap.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/Catalog.h"
#include "server/CommunityCache.h"
#include "server/Database.h"
#include "server/GameTime.h"
#include "server/WorldContext.h"

namespace server {

struct WorldOptions {
    std::string file;  // a SQLite file's path, or a store's location (see Database::open)
    std::string assetsDir;
    double speed = 1;
    int seedVillages = 0;
    GameTime::Source clock;
};

class World {
  public:
    // Opens or creates the world file, loads the catalogs and seeds the
    // world's own villages; null with a reason in `error` on failure.
    static std::unique_ptr<World> open(const WorldOptions& options, std::string& error);
    // Builds a world around catalogs already loaded (tests).
    static std::unique_ptr<World> open(const WorldOptions& options, Catalog catalog, std::string& error);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Runs `work` in one write transaction, the world advanced to the
    // transaction's time before and after it. Returns that time, or empty
    // when SQL failed and the transaction was rolled back.
    std::optional<int64_t> write(const std::function<void(WorldContext&)>& work);
    // Runs `work` on a snapshot at the present (or at `atLeast`, when that
    // is later), advancing the world first when events are due. False when
    // SQL failed.
    bool read(const std::function<void(WorldContext&)>& work, int64_t atLeast = 0);

    // Runs `attempt` inside a savepoint and undoes everything it did when
    // it returns false: a refused action changes nothing. The context's
    // notice then holds the reason the action recorded, and after a taken
    // action it holds none.
    static bool attempt(WorldContext& context, const std::function<bool()>& attempt);

    const Catalog& catalog() const { return catalog_; }
    const GameTime& time() const { return time_; }

  private:
    World(const WorldOptions& options, Catalog catalog);
    using Pool = std::vector<std::unique_ptr<Database>>;
    std::unique_ptr<Database> acquire(Pool& pool, std::string& error);
    void release(Pool& pool, std::unique_ptr<Database> connection);
    // On a shared store reads and changes share one pool: each connection
    // costs the database a process of its own, and the connections a
    // server may open are counted.
    Pool& readers() { return shared_ ? idleWriters_ : idleReaders_; }
    std::unique_ptr<Database> acquireReader(std::string& error) { return acquire(readers(), error); }
    void releaseReader(std::unique_ptr<Database> reader) { release(readers(), std::move(reader)); }
    // One write transaction on the writer; the caller holds writing_.
    std::optional<int64_t> transact(const std::function<void(WorldContext&)>& work);
    // A change on a store that other connections change beside it.
    std::optional<int64_t> writeShared(const std::function<void(WorldContext&)>& work);
    // Brings a shared store up to `now` in a transaction of its own (its
    // callers have found something due); false when that failed.
    bool advanceShared(Database& db, int64_t now);
    // Copies the write-ahead log into the database and starts it again,
    // once a commit has left it long.
    void shortenLog();

    WorldOptions options_;
    Catalog catalog_;
    GameTime time_;
    std::mutex writing_;
    std::unique_ptr<Database> writer_;
    int nextLogRestart_;  // pages; guarded by writing_
    std::atomic<bool> shorteningLog_{false};
    bool shared_ = false;
    std::mutex poolsMutex_;
    Pool idleReaders_;
    Pool idleWriters_;  // on a shared store, readers too
    CommunityCache cache_;
};

}  // namespace server
