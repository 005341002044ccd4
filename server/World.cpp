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
    world->writer_ = Database::open(options.file, error);
    if (!world->writer_) return nullptr;
    if (!WorldSchema::create(*world->writer_, world->time_.now())) {
        error = "cannot create the tables of " + options.file;
        return nullptr;
    }
    if (options.seedVillages > 0) {
        auto seeded =
            world->write([&](WorldContext& context) { VillageFactory(context).seed(options.seedVillages); });
        if (!seeded) {
            error = "cannot seed the villages of " + options.file;
            return nullptr;
        }
    }
    return world;
}

std::optional<int64_t> World::write(const std::function<void(WorldContext&)>& work) {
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
    if (!db.exec("BEGIN IMMEDIATE")) return std::nullopt;
    WorldAdvance(context).run(context.now);
    work(context);
    WorldAdvance(context).run(context.now);
    if (db.failed() || !db.exec("COMMIT")) {
        db.exec("ROLLBACK");
        db.clearFailure();
        return std::nullopt;
    }
    return context.now;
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
    reader->exec("BEGIN");
    if (WorldAdvance::anyDue(*reader, now)) {
        reader->exec("COMMIT");
        std::optional<int64_t> advanced = write([](WorldContext&) {});
        if (advanced) now = std::max(now, *advanced);
        reader->exec("BEGIN");
    }
    WorldContext context{*reader, catalog_, time_, now, &cache_};
    work(context);
    bool ok = !reader->failed();
    reader->exec("COMMIT");
    releaseReader(std::move(reader));
    return ok;
}

bool World::attempt(Database& db, const std::function<bool()>& attempt) {
    if (!db.exec("SAVEPOINT action")) return false;
    bool done = attempt();
    if (!done || db.failed()) db.exec("ROLLBACK TO action");
    db.exec("RELEASE action");
    return done;
}

std::unique_ptr<Database> World::acquireReader(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(readersMutex_);
        if (!idleReaders_.empty()) {
            std::unique_ptr<Database> reader = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return reader;
        }
    }
    return Database::open(options_.file, error);
}

void World::releaseReader(std::unique_ptr<Database> reader) {
    std::lock_guard<std::mutex> lock(readersMutex_);
    idleReaders_.push_back(std::move(reader));
}

}  // namespace server
