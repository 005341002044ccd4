#include "server/World.h"

#include <chrono>

#include "server/Database.h"
#include "server/ServerLog.h"
#include "server/VillageFactory.h"
#include "server/WorldAdvance.h"
#include "server/WorldSchema.h"

namespace server {

namespace {

// About 4 MB of pages. Readers keep old snapshots in the log, so SQLite
// alone would never start it again while reads overlap; the world does,
// whenever a commit has left it this long.
constexpr int kLogRestartPages = 1000;
// Writers wait during a restart, so the wait for readers of older
// snapshots is short (they finish within milliseconds); a restart that did
// not make it is tried again once the log has grown by as much again.
constexpr auto kLogRestartWait = std::chrono::milliseconds(50);
// A change that meets a deadlock or a serialization failure on a shared
// store runs again, up to this many times in all.
constexpr int kChangeRounds = 20;

}  // namespace

World::World(const WorldOptions& options, Catalog catalog)
    : options_(options),
      catalog_(std::move(catalog)),
      time_(options.clock, options.speed),
      nextLogRestart_(kLogRestartPages) {}

World::~World() = default;

std::unique_ptr<World> World::open(const WorldOptions& options, std::string& error) {
    Catalog catalog;
    if (!catalog.load(options.assetsDir, error)) return nullptr;
    return open(options, std::move(catalog), error);
}

std::unique_ptr<World> World::open(const WorldOptions& options, Catalog catalog, std::string& error) {
    std::unique_ptr<World> world(new World(options, std::move(catalog)));
    std::unique_ptr<Database> first = Database::open(options.file, error);
    if (!first) return nullptr;
    if (!WorldSchema::create(*first, world->time_.now())) {
        error = "cannot create the tables of " + Database::shownLocation(options.file);
        return nullptr;
    }
    world->shared_ = first->sharesWorld();
    if (world->shared_) {
        world->idleWriters_.push_back(std::move(first));
    } else {
        world->writer_ = std::move(first);
    }
    if (options.seedVillages > 0) {
        auto seeded =
            world->write([&](WorldContext& context) { VillageFactory(context).seed(options.seedVillages); });
        if (!seeded) {
            error = "cannot seed the villages of " + Database::shownLocation(options.file);
            return nullptr;
        }
    }
    return world;
}

std::optional<int64_t> World::write(const std::function<void(WorldContext&)>& work) {
    if (shared_) return writeShared(work);
    std::optional<int64_t> time;
    bool logLong = false;
    {
        std::lock_guard<std::mutex> lock(writing_);
        time = transact(work);
        logLong = time && writer_->logPages() >= nextLogRestart_ && !shorteningLog_.exchange(true);
    }
    if (logLong) shortenLog();
    return time;
}

std::optional<int64_t> World::transact(const std::function<void(WorldContext&)>& work) {
    Database& db = *writer_;
    db.clearFailure();
    WorldContext context{db, catalog_, time_, time_.now(), &cache_};
    if (!db.beginChange()) return std::nullopt;
    WorldAdvance(context).run(context.now);
    work(context);
    WorldAdvance(context).run(context.now);
    if (db.failed() || !db.commit()) {
        db.rollback();
        db.clearFailure();
        return std::nullopt;
    }
    return context.now;
}

// Due events are handled by one transaction at a time, which has the world
// to itself; the change then runs beside other changes, and finds nothing
// due (or steps back and brings the world up to the present again).
std::optional<int64_t> World::writeShared(const std::function<void(WorldContext&)>& work) {
    std::string error;
    std::unique_ptr<Database> connection = acquire(idleWriters_, error);
    if (!connection) {
        serverLog(LogLevel::Error, error);
        return std::nullopt;
    }
    Database& db = *connection;
    std::optional<int64_t> time;
    for (int round = 0; round < kChangeRounds && !time; ++round) {
        db.clearFailure();
        int64_t now = time_.now();
        if (!db.beginChange()) break;
        if (WorldAdvance::anyDue(db, now)) {
            db.rollback();
            if (!advanceShared(db, now) && !db.conflicted()) break;
            continue;
        }
        // What the change itself makes due (a job of no duration) is left
        // to the next read, which advances the world first, as every read
        // does: the answer to a change is such a read.
        WorldContext context{db, catalog_, time_, now, &cache_};
        work(context);
        if (db.failed() || !db.commit()) {
            db.rollback();
            if (db.conflicted()) continue;
            break;
        }
        time = now;
    }
    db.clearFailure();
    release(idleWriters_, std::move(connection));
    return time;
}

bool World::advanceShared(Database& db, int64_t now) {
    if (!db.beginAdvance()) return false;
    WorldContext context{db, catalog_, time_, now, &cache_};
    WorldAdvance(context).run(now);
    if (db.failed() || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// Copying the log into the database costs milliseconds of writes and
// syncs, so a reader's connection does it beside the writers; under the
// write lock only the restart is left, which waits for readers of older
// snapshots and copies what was written in the meantime.
void World::shortenLog() {
    std::string error;
    if (std::unique_ptr<Database> copier = acquireReader(error)) {
        copier->copyLog();
        releaseReader(std::move(copier));
    }
    {
        std::lock_guard<std::mutex> lock(writing_);
        int pages = writer_->logPages();
        nextLogRestart_ = writer_->restartLog(kLogRestartWait) ? kLogRestartPages : pages + kLogRestartPages;
    }
    shorteningLog_ = false;
}

bool World::read(const std::function<void(WorldContext&)>& work, int64_t atLeast) {
    std::string error;
    std::unique_ptr<Database> reader = acquireReader(error);
    if (!reader) {
        serverLog(LogLevel::Error, error);
        return false;
    }
    int64_t now = std::max(time_.now(), atLeast);
    reader->clearFailure();
    reader->beginRead();
    if (WorldAdvance::anyDue(*reader, now)) {
        reader->commit();
        if (shared_) {
            // Any connection of a shared store may advance it.
            advanceShared(*reader, now);
            reader->clearFailure();
        } else if (std::optional<int64_t> advanced = write([](WorldContext&) {})) {
            now = std::max(now, *advanced);
        }
        reader->beginRead();
    }
    WorldContext context{*reader, catalog_, time_, now, &cache_};
    work(context);
    bool ok = !reader->failed();
    reader->commit();
    reader->clearFailure();
    releaseReader(std::move(reader));
    return ok;
}

// A helper may record a reason on a path its caller recovers from (or the
// world's advance before the action may have), so the notice is cleared on
// both sides of the action.
bool World::attempt(WorldContext& context, const std::function<bool()>& attempt) {
    Database& db = context.db;
    context.notice.clear();
    if (!db.exec("SAVEPOINT action")) return false;
    bool done = attempt();
    if (!done || db.failed()) db.exec("ROLLBACK TO action");
    db.exec("RELEASE action");
    if (done) context.notice.clear();
    return done;
}

std::unique_ptr<Database> World::acquire(Pool& pool, std::string& error) {
    {
        std::lock_guard<std::mutex> lock(poolsMutex_);
        if (!pool.empty()) {
            std::unique_ptr<Database> connection = std::move(pool.back());
            pool.pop_back();
            return connection;
        }
    }
    return Database::open(options_.file, error);
}

void World::release(Pool& pool, std::unique_ptr<Database> connection) {
    std::lock_guard<std::mutex> lock(poolsMutex_);
    pool.push_back(std::move(connection));
}

}  // namespace server
