/*
 * Fills the army, movement and queue tables from JSON texts and checks which records the getters
 * hand back, and in what order. The army cases use one fixed set of records and compare lists of
 * counts. The timed cases write their dates around one fixed moment and pass it to the getters,
 * which makes limits of a single second repeatable. Where a getter is called without a time, the
 * clock set through Session decides instead, so serverAt has to run before such a call.
 */
#include <gtest/gtest.h>

#include <string>

#include "StoreFixture.h"
#include "engine/Clock.h"
#include "store/ArmyModel.h"
#include "store/DateText.h"
#include "store/MovementModel.h"
#include "store/QueueModel.h"
#include "util/Session.h"

namespace {

using ArmyQueueMovementTest = StoreTest;

// Village 1's own units at home, away in 2 and 3, and a foreign group in 1.
const char* kArmies = R"([
    {"unit_id": 301, "count": 10, "level": 0, "village_id": 1, "from": 1, "player_id": 5},
    {"unit_id": 303, "count": 4, "level": 1, "village_id": 1, "from": 1, "player_id": 5},
    {"unit_id": 303, "count": 6, "level": 2, "village_id": 1, "from": 1, "player_id": 5},
    {"unit_id": 302, "count": 7, "level": 0, "village_id": 2, "from": 1, "player_id": 5},
    {"unit_id": 305, "count": 2, "level": 0, "village_id": 3, "from": 1, "player_id": 5},
    {"unit_id": 304, "count": 9, "level": 3, "village_id": 1, "from": 9, "player_id": 6}
])";

// Each record of kArmies has a different count, so one list of counts shows both which records
// were chosen and their order.
std::vector<int> counts(const std::vector<Army>& armies) {
    std::vector<int> result;
    for (const Army& army : armies) result.push_back(army.count);
    return result;
}

TEST_F(ArmyQueueMovementTest, ArmiesBySiteAndHomeWithTheHighestUnitsFirst) {
    ArmyModel::insertArmies(parse(kArmies));
    // Units 304, 303, 303 and 301 stand in village 1, which gives 9, 4, 6, 10. The two groups of
    // unit 303 come back with level 1 before level 2.
    EXPECT_EQ(counts(ArmyModel::getArmiesIn(1)), (std::vector<int>{9, 4, 6, 10}))
        << "own and foreign; the two levels of unit 303 stay two records";
    // Records with "from" 1 that stand elsewhere: unit 305 in village 3, then unit 302 in village
    // 2.
    EXPECT_EQ(counts(ArmyModel::getOutsideArmyForVillage(1)), (std::vector<int>{2, 7}))
        << "not the units at home";
    EXPECT_EQ(counts(ArmyModel::getHelpingArmiesinVillage(1)), (std::vector<int>{9})) << "not the own units";
    // The first argument is the home village, the second the place where the units stand. Village
    // 9 has units in village 1 but none in 2, so the next call finds nothing.
    EXPECT_EQ(counts(ArmyModel::getOutsideArmy(1, 2)), (std::vector<int>{7}));
    EXPECT_TRUE(ArmyModel::getOutsideArmy(9, 2).empty());

    Army foreign = ArmyModel::getHelpingArmiesinVillage(1).at(0);
    EXPECT_EQ(foreign.unit, 304);
    EXPECT_EQ(foreign.level, 3);
    EXPECT_EQ(foreign.village, 1);
    EXPECT_EQ(foreign.a_from, 9);
    EXPECT_EQ(foreign.player, 6);
}

TEST_F(ArmyQueueMovementTest, ArmiesAndMovementsSurviveAMemberThatIsNotAnArray) {
    ArmyModel::insertArmies(parse(kArmies));
    MovementModel::insertMovements(
        parse(R"([{"type": 0, "from": 1, "target": 2, "end": "2100-01-01 00:00:00"}])"));
    // All three texts are valid JSON of another kind than an array. Armies and movements must keep
    // their rows then, whereas the queue is emptied by such input.
    for (const char* notAnArray : {"null", "{}", "\"armies\""}) {
        ArmyModel::insertArmies(parse(notAnArray));
        MovementModel::insertMovements(parse(notAnArray));
        EXPECT_EQ(rows("Armies"), 6) << notAnArray;
        EXPECT_EQ(rows("Movements"), 1) << notAnArray;
    }
}

// Gives the timed tests a fixed "now" and dates relative to it, both as numbers and as the text
// the JSON carries.
class TimedTest : public StoreTest {
  protected:
    const int64_t now_ = store::timeFromText("2026-03-10 12:00:00");
    // Inverse of timeFromText: at(-1) is "2026-03-10 11:59:59".
    std::string at(int64_t offset) const { return store::textFromTime(now_ + offset); }
    // Sets the server's clock `offset` seconds after now_; it runs on from there.
    void serverAt(int64_t offset) const { Session::setTimeDiff(now_ + offset - engine::Clock::now()); }
};

TEST_F(TimedTest, JobsThatHaveEndedAreLeftOut) {
    const std::string queue = R"([
        {"village_id": 1, "item": 101, "type": 1, "position": 3, "start": ")" +
                              at(-100) + R"(", "end": ")" + at(-1) + R"("},
        {"village_id": 1, "item": 102, "type": 1, "position": 4, "start": ")" +
                              at(-100) + R"(", "end": ")" + at(0) + R"("},
        {"village_id": 1, "item": 201, "type": 0, "position": 5, "end": ")" +
                              at(50) + R"("},
        {"village_id": 1, "item": 301, "type": 2, "count": 12, "end": ")" +
                              at(3600) + R"("},
        {"village_id": 1, "item": 103, "type": 1, "end": "soon"},
        {"village_id": 2, "item": 104, "type": 1, "end": ")" +
                              at(3600) + R"("}
    ])";
    QueueModel::insertQueue(parse(queue));
    // The arguments are village, job type and time. Items 101, 102 and 103 match village 1 and
    // type 1, and item 104 belongs to village 2. A job stays while its end is not before the given
    // time, so an end equal to now_ still counts.
    std::vector<Queue> centre = QueueModel::getQueueIn(1, 1, now_);
    ASSERT_EQ(centre.size(), 1u) << "ended a second ago: gone; ends now: shown; no date: gone";
    EXPECT_EQ(centre[0].item, 102);
    EXPECT_EQ(centre[0].position, 4);
    EXPECT_EQ(centre[0].start, now_ - 100);
    EXPECT_EQ(centre[0].end, now_);
    EXPECT_EQ(QueueModel::getQueueIn(1, 2, now_).at(0).count, 12);
    EXPECT_EQ(QueueModel::getQueueIn(1, 0, now_).size(), 1u);

    // Without a time the store asks for the server's clock.
    serverAt(60);
    // The type 0 job ends at second 50 and the clock stands at 60, so it is gone. The type 2 job
    // runs until second 3600 and stays.
    EXPECT_TRUE(QueueModel::getQueueIn(1, 0).empty()) << "a minute later the field is done";
    EXPECT_EQ(QueueModel::getQueueIn(1, 2).size(), 1u);

    QueueModel::insertQueue(parse(R"({"not": "an array"})"));
    EXPECT_EQ(rows("Queue"), 0) << "a queue member that is not an array empties the queue";
}

TEST_F(TimedTest, MovementsGoingAndComingWhileTheyTravel) {
    const std::string movements = R"([
        {"type": 1, "from": 1, "target": 2, "source": 5, "package": "301:10:0-302:5:1", "start": ")" +
                                  at(-60) + R"(", "end": ")" + at(600) + R"("},
        {"type": 5, "from": 1, "target": 2, "end": ")" +
                                  at(600) + R"("},
        {"type": 0, "from": 1, "target": 3, "end": ")" +
                                  at(-1) + R"("},
        {"type": 2, "from": 4, "target": 1, "end": ")" +
                                  at(0) + R"("},
        {"type": 4, "from": 2, "target": 1, "end": ")" +
                                  at(9) + R"("}
    ])";
    MovementModel::insertMovements(parse(movements));
    EXPECT_EQ(rows("Movements"), 5) << "kind 5 is stored";

    std::vector<Movement> going = MovementModel::getGoingMovements(1, now_);
    // Three movements leave village 1. The one to village 3 ended a second ago and kind 5 is
    // filtered out on reading, which leaves the type 1 movement.
    ASSERT_EQ(going.size(), 1u) << "neither kind 5 nor the arrived one";
    EXPECT_EQ(going[0].type, 1);
    EXPECT_EQ(going[0].m_from, 1);
    EXPECT_EQ(going[0].target, 2);
    EXPECT_EQ(going[0].source, 5);
    EXPECT_EQ(going[0].package, "301:10:0-302:5:1");
    EXPECT_EQ(going[0].start, now_ - 60);
    EXPECT_EQ(going[0].end, now_ + 600);

    std::vector<Movement> coming = MovementModel::getCommingMovements(1, now_);
    // An arrival at exactly now_ is still listed, so the movement from village 4 counts beside the
    // one that has nine seconds left.
    ASSERT_EQ(coming.size(), 2u);
    EXPECT_EQ(coming[0].m_from, 4);
    EXPECT_EQ(coming[1].m_from, 2);
    EXPECT_EQ(MovementModel::getCommingMovements(2, now_).size(), 1u) << "the raid, not the kind 5";

    // Five seconds on, the movement that ended at 0 has arrived and the one ending at 9 has not.
    // The clock keeps running, so the gap of four seconds leaves room for a slow test.
    serverAt(5);
    EXPECT_EQ(MovementModel::getCommingMovements(1).size(), 1u);
}

}  // namespace
