/*
 * Applies due events one at a time, earliest first: run asks nextDue for a single row out of the
 * queue, researches and movements tables, hands it to completeJob, completeResearch or arrive, and
 * asks again. The row is picked afresh each time, so an event that handling another one creates
 * takes its own place in the order. Jobs and arrivals are reckoned at their end time, not at the
 * present. All of it runs in the transaction that the caller opened on the context's connection.
 */
#include "server/WorldAdvance.h"

#include "server/Armies.h"
#include "server/Battle.h"
#include "server/Database.h"
#include "server/VillageEconomy.h"
#include "server/Villages.h"

namespace server {

namespace {

// The same numbers stand in nextDue's SQL and break ties there: a job and a movement that both end
// at 500 come as 0 before 2.
enum EventKind { kJob = 0, kResearch = 1, kMovement = 2 };

// `first` is the id of the queue or movements row, or the village of a research, whose unit is
// `second`; a kind of -1 means that nothing is due.
struct DueEvent {
    int kind = -1;
    int64_t first = 0;
    int64_t second = 0;
    int64_t time = 0;
};

DueEvent nextDue(Database& db, int64_t until) {
    Query query = db.query(
        "SELECT kind, a, b, t FROM ("
        "SELECT 0 AS kind, id AS a, 0 AS b, end AS t FROM queue WHERE end <= ?1 "
        "UNION ALL SELECT 1, village_id, unit_id, end FROM researches WHERE ready = 0 AND end <= ?1 "
        "UNION ALL SELECT 2, id, 0, end FROM movements WHERE end <= ?1) AS due "
        "ORDER BY t, kind, a LIMIT 1");
    query.bind(1, until);
    DueEvent event;
    if (query.step()) event = {query.integer(0), query.int64(1), query.int64(2), query.int64(3)};
    return event;
}

}  // namespace

// The earliest end of each kind, each read from the end of its index: a
// statement without a parameter, so a plan prepared once (as PostgreSQL
// keeps it) never guesses how many ends lie before the present.
bool WorldAdvance::anyDue(Database& db, int64_t until) {
    // An empty table has NULL as its MIN, which becomes the largest 64-bit number and so lies
    // after the present. The filter on `ready` is nextDue's too, since a finished research keeps
    // its old end.
    Query query = db.query(
        "SELECT COALESCE((SELECT MIN(end) FROM queue), 9223372036854775807), "
        "COALESCE((SELECT MIN(end) FROM researches WHERE ready = 0), 9223372036854775807), "
        "COALESCE((SELECT MIN(end) FROM movements), 9223372036854775807)");
    if (!query.step()) return false;
    return query.int64(0) <= until || query.int64(1) <= until || query.int64(2) <= until;
}

void WorldAdvance::run(int64_t until) {
    for (int handled = 0; handled < kMaxEvents && !context_.db.failed(); ++handled) {
        DueEvent event = nextDue(context_.db, until);
        if (event.kind == kJob) {
            completeJob(event.first, event.time);
        } else if (event.kind == kResearch) {
            completeResearch(static_cast<int>(event.first), static_cast<int>(event.second));
        } else if (event.kind == kMovement) {
            Movements movements(context_);
            std::optional<MovementRow> movement = movements.find(event.first);
            // Removed before it is applied, and even when find gave nothing, so the loop does not
            // meet the same row again.
            movements.remove(event.first);
            if (movement) arrive(*movement, event.time);
        } else {
            return;
        }
    }
}

void WorldAdvance::completeJob(int64_t job, int64_t time) {
    Query query =
        context_.db.query("SELECT village_id, kind, item, count, building_id FROM queue WHERE id = ?");
    query.bind(1, job);
    if (!query.step()) return;
    int village = query.integer(0);
    int kind = query.integer(1);
    int item = query.integer(2);
    int count = query.integer(3);
    int building = query.integer(4);
    context_.db.query("DELETE FROM queue WHERE id = ?").bind(1, job).run();
    VillageEconomy economy(context_);
    // Comes before the troops or the level change, so it still finds the village as it stood up to
    // `time`.
    economy.settle(village, time);
    // Kind 2 is a batch of troops: item 3 with count 5 and a research at level 2 joins as the
    // group {3, 5, 2}. Without a research row the level is 0.
    if (kind == 2) {
        Query research =
            context_.db.query("SELECT level FROM researches WHERE village_id = ? AND unit_id = ?");
        research.bind(1, village).bind(2, item);
        int level = research.step() ? research.integer(0) : 0;
        Armies(context_).add(Villages(context_).owner(village), village, village, {item, count, level});
        return;
    }
    // One step up from the level of the moment, so two queued jobs on a building at level 3 leave
    // it at 5.
    context_.db.query("UPDATE buildings SET level = level + 1 WHERE id = ?").bind(1, building).run();
    economy.refreshPopulation(village);
}

// Setting `ready` is what takes the row out of the due ones.
void WorldAdvance::completeResearch(int village, int unit) {
    context_.db
        .query("UPDATE researches SET level = level + 1, ready = 1 WHERE village_id = ? AND unit_id = ?")
        .bind(1, village)
        .bind(2, unit)
        .run();
}

void WorldAdvance::arrive(const MovementRow& movement, int64_t time) {
    VillageEconomy economy(context_);
    // Units that do not parse count as no troops; a trade or a return still delivers its cargo.
    std::vector<ArmyGroup> groups = ArmyOrder::parse(movement.units).value_or(std::vector<ArmyGroup>());
    Armies armies(context_);
    switch (movement.type) {
        case kReinforce:
            economy.settle(movement.target, time);
            for (const ArmyGroup& group : groups)
                armies.add(movement.player, movement.home, movement.target, group);
            break;
        case kRaid:
        case kAttack:
            Battle(context_).fight(movement, time);
            break;
        case kTrade:
            economy.add(movement.target, time, movement.cargo);
            break;
        case kReturn:
            economy.settle(movement.target, time);
            for (const ArmyGroup& group : groups)
                armies.add(movement.player, movement.home, movement.home, group);
            economy.add(movement.target, time, movement.cargo);
            break;
        default:
            break;
    }
}

}  // namespace server
