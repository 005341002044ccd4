#pragma once
// A world kept in one SQLite file: the catalogs it plays by, its clock, a
// writer connection and a pool of reader connections. Every change runs in
// one write transaction; writers take turns, so no update is lost when
// players act at once, while readers work on their own snapshots beside
// them. Before anything is read or changed, the world is brought up to the
// present. The write-ahead log is copied back and started again whenever a
// commit has left it long, so it stays a few MB however the reads overlap.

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
#include "server/GameTime.h"
#include "server/WorldContext.h"

namespace server {

class Database;

struct WorldOptions {
    std::string file;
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
    // it returns false: a refused action changes nothing.
    static bool attempt(Database& db, const std::function<bool()>& attempt);

    const Catalog& catalog() const { return catalog_; }
    const GameTime& time() const { return time_; }

  private:
    World(const WorldOptions& options, Catalog catalog);
    std::unique_ptr<Database> acquireReader(std::string& error);
    void releaseReader(std::unique_ptr<Database> reader);
    // One write transaction on the writer; the caller holds writing_.
    std::optional<int64_t> transact(const std::function<void(WorldContext&)>& work);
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
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Database>> idleReaders_;
    CommunityCache cache_;
};

}  // namespace server
