#pragma once
// Brings the world up to a time: every construction, training batch,
// research and movement that has ended by then is applied in the order of
// its end time (jobs before arrivals within the same second), so that a
// unit trained at noon defends against an attack arriving at noon, and a
// return created by a battle lands if its own time has come too.

#include <cstdint>

#include "server/Movements.h"
#include "server/WorldContext.h"

namespace server {

class Database;

class WorldAdvance {
  public:
    explicit WorldAdvance(WorldContext& context) : context_(context) {}

    // Applies every event up to `until`, at most kMaxEvents of them (the
    // rest follow with the next request).
    void run(int64_t until);
    static bool anyDue(Database& db, int64_t until);

    // Finishes one queued job at `time` (construction sped up with gold).
    void completeJob(int64_t job, int64_t time);

    static constexpr int kMaxEvents = 100000;

  private:
    void completeResearch(int village, int unit);
    void arrive(const MovementRow& movement, int64_t time);

    WorldContext& context_;
};

}  // namespace server
