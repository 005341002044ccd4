/*
 * Pins down the arithmetic and placement rules of the rules namespace with fixed numbers: prices,
 * building times, research and improvement costs, prerequisites, and what may be raised on an
 * empty slot. The larger tests are tables whose rows pair inputs with an expected result and a
 * note, and a loop feeds each row to the rule under test. They use EXPECT, so a failing row prints
 * its note and the remaining rows still run. No state is shared between the tests, so their order
 * does not matter. Rows at the ends of the int range demand saturation where plain int arithmetic
 * would overflow.
 */
#include "rules/GameRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "rules/Economy.h"
#include "rules/Saturate.h"

namespace {

// The price is built up one level at a time and truncated after each step: 100, 140, 196, 274
// (from 274.4), 383 (from 383.6). A single power, 100 × 1.4^4 = 384.16, would give 384, so the
// level 4 row tells the two methods apart. Repeated truncation is also why a price of 1 never
// grows.
TEST(GameRulesTest, PriceGrowsByFortyPercentTruncatedEveryLevel) {
    struct Case {
        int price, level, expected;
        const char* note;
    } cases[] = {
        {100, 0, 100, "level 0 is the base"},
        {100, 1, 140, "worked example"},
        {100, 2, 196, "worked example"},
        {100, 3, 274, "truncated before the next step (274.4)"},
        {100, 4, 383, "383.6 truncated, not rounded"},
        {7, 1, 9, "9.8 truncated"},
        {1, 50, 1, "1.4 truncates back to 1 at every level"},
        {0, 10, 0, "free stays free"},
        {100, -3, 100, "a negative level counts as none"},
        {100, 1000000000, INT_MAX, "saturates instead of overflowing"},
        {INT_MAX, 1, INT_MAX, "saturates at the top"},
        {-100, 1000, INT_MIN, "a damaged negative price saturates downwards"},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::priceInLevel(c.price, c.level), c.expected) << c.note;
}

// Each level takes 3 points off 100 percent, the percentage is applied with one truncating
// division, and the result is divided by 3 with another. Level 10 leaves 70 percent: 70 × 1000 /
// 100 = 700, then 700 / 3 = 233. Level 34 would leave -2 percent, hence the floor at 0. With
// INT_MAX the product needs more than 32 bits.
TEST(GameRulesTest, ConstructionTimeShrinksWithTheArmyOverview) {
    struct Case {
        int baseTime, level, expected;
        const char* note;
    } cases[] = {
        {1000, 0, 333, "no army overview: a third of the catalog time"},
        {1000, 10, 233, "(70 × 1000 / 100) / 3"},
        {99, 1, 32, "97 × 99 / 100 = 96, / 3 = 32: both divisions truncate"},
        {1000, 33, 3, "1 % left"},
        {1000, 34, 0, "never negative"},
        {1000, -5, 333, "a negative level counts as 0"},
        {INT_MAX, 0, INT_MAX / 3, "no overflow in the product"},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::constructionTime(c.baseTime, c.level), c.expected) << c.note;
}

// Type 310 is charged five times the catalog value, the other type tried here ten times. Times use
// the same factor divided by 3, multiplying first: 600 × 10 / 3 = 2000.
TEST(GameRulesTest, ResearchAndImprovementCosts) {
    EXPECT_EQ(rules::researchCost(310, 30), 150) << "the cheap unit costs five times its catalog value";
    EXPECT_EQ(rules::researchCost(301, 30), 300) << "every other unit ten times";
    EXPECT_EQ(rules::researchTime(301, 600), 2000);
    EXPECT_EQ(rules::researchTime(310, 601), 1001) << "(601 × 5) / 3 truncated";
    EXPECT_EQ(rules::researchCost(301, INT_MAX), INT_MAX);

    // The expected costs fit 4 × L × L × cost × 1.4. On paper 4 × 45 × 1.4 is exactly 252, but 1.4
    // has no exact binary form and the product lands just below, so truncation gives 251.
    // Rewriting the rule in integer arithmetic would yield 252 and change the price.
    EXPECT_EQ(rules::improvementCost(1, 45), 251) << "251.99... truncated";
    EXPECT_EQ(rules::improvementCost(2, 10), 224);
    EXPECT_EQ(rules::improvementCost(0, 45), 0);
    // 4 × 70000 × 70000 is 19,600,000,000, already past the int range before the cost is
    // multiplied in.
    EXPECT_EQ(rules::improvementCost(70000, 100), INT_MAX) << "4 × L × L would wrap in 32 bits";
    EXPECT_EQ(rules::improvementTime(1, 600), 1120) << "4 × 600 × 1.4 / 3";
    // The same effect as for the cost: 4 × 9 × 10 × 1.4 / 3 is 168 on paper and 167 after
    // truncation.
    EXPECT_EQ(rules::improvementTime(3, 10), 167) << "167.99... truncated";

    EXPECT_FALSE(rules::canBeImproved(311));
    EXPECT_TRUE(rules::canBeImproved(301));
    EXPECT_TRUE(rules::improvementAllowed(2, 3));
    EXPECT_FALSE(rules::improvementAllowed(3, 3)) << "only below the smithy's level";
}

// The arguments are the required type, the required level and the level that stands, if there is
// one. A missing building is an empty optional, not level 0; if it were passed as 0, the
// requirement of type 106 at level 0 would wrongly be met.
TEST(GameRulesTest, RequirementNeedsTheTypeAtTheLevel) {
    EXPECT_TRUE(rules::requirementMet(0, 5, std::nullopt)) << "no prerequisite";
    EXPECT_FALSE(rules::requirementMet(106, 0, std::nullopt)) << "level 0 still needs the building";
    EXPECT_FALSE(rules::requirementMet(106, 3, 2));
    EXPECT_TRUE(rules::requirementMet(106, 3, 3));
    EXPECT_TRUE(rules::requirementMet(106, 3, 9));
}

// Type 200 belongs to neither side, so neither check can be written as the negation of the other.
TEST(GameRulesTest, SidesOfTheVillage) {
    EXPECT_TRUE(rules::isCentreType(101));
    EXPECT_TRUE(rules::isOuterType(201));
    EXPECT_FALSE(rules::isCentreType(200));
    EXPECT_FALSE(rules::isOuterType(200));
}

// The neighbours of the int limits are computed in int64_t, because INT_MAX + 1 in plain int would
// itself overflow.
TEST(GameRulesTest, SaturateKeepsTheIntRange) {
    struct Wide {
        int64_t value;
        int expected;
        const char* note;
    } wide[] = {
        {INT_MAX, INT_MAX, "the top itself"}, {int64_t{INT_MAX} + 1, INT_MAX, "one above"},
        {INT64_MAX, INT_MAX, "far above"},    {int64_t{INT_MIN} - 1, INT_MIN, "one below"},
        {INT64_MIN, INT_MIN, "far below"},    {-7, -7, "in range, unchanged"},
    };
    for (const Wide& c : wide) EXPECT_EQ(rules::saturate(c.value), c.expected) << c.note;
    // NaN compares false with both limits, so a clamp made of comparisons alone would let it
    // through to the cast, which is undefined for it. The last row therefore demands a defined 0.
    struct Real {
        double value;
        int expected;
        const char* note;
    } reals[] = {
        {2.9, 2, "truncated towards zero"},
        {-2.9, -2, "also below zero"},
        {2147483647.5, INT_MAX, "above the top by a fraction"},
        {-2147483649.0, INT_MIN, "below the bottom, where a plain cast is undefined"},
        {1e300, INT_MAX, "huge"},
        {HUGE_VAL, INT_MAX, "infinity"},
        {-HUGE_VAL, INT_MIN, "minus infinity"},
        {std::nan(""), 0, "NaN counts as 0"},
    };
    for (const Real& c : reals) EXPECT_EQ(rules::saturate(c.value), c.expected) << c.note;
}

// Which types an empty slot takes, given what already stands on that side
// of the village.
TEST(GameRulesTest, MayRaiseOnAnEmptySlot) {
    enum Side { kOuter, kCentre };
    // The count and the highest level are separate because a building still under construction has
    // level 0: Standing{1, 0} blocks a second main building, while a level alone would look the
    // same as kNone.
    struct Standing {
        int count;
        int highestLevel;
    };
    constexpr Standing kNone{0, 0};
    constexpr int kTop = rules::kMaxBuildingLevel;
    struct Case {
        int type;
        Side side;
        Standing standing;
        bool allowed;
        const char* note;
    } cases[] = {
        {rules::kWoodField, kOuter, kNone, true, "a first field"},
        {rules::kCropField, kOuter, Standing{6, 3}, true, "the outer ring takes any field again"},
        {rules::kBarracks, kCentre, kNone, true, "a first centre building"},
        {rules::kBarracks, kCentre, Standing{1, kTop}, false, "one of each in the centre, even at the top"},
        {rules::kMainBuilding, kCentre, Standing{1, 0}, false, "one still under construction counts"},
        {rules::kStoreBuilding, kCentre, Standing{1, kTop - 1}, false, "a second store waits for the top"},
        {rules::kStoreBuilding, kCentre, Standing{1, kTop}, true,
         "a second store once one stands at the top"},
        {rules::kGranaryBuilding, kCentre, Standing{2, kTop}, true, "and a third granary"},
        {rules::kGranaryBuilding, kCentre, Standing{1, kTop - 1}, false, "a second granary waits too"},
        {rules::kRampart, kCentre, kNone, false, "the rampart never"},
        {rules::kMainBuilding, kOuter, kNone, false, "a centre type on the outer ring"},
        {rules::kIronField, kCentre, kNone, false, "a field in the centre"},
        {200, kOuter, kNone, false, "200 lies on neither side"},
        {200, kCentre, kNone, false, "200 lies on neither side"},
    };
    // A store or granary repeats once the highest one stands at kTop, however many there are;
    // other centre types are refused as soon as the count is above 0.
    for (const Case& c : cases) {
        bool allowed = rules::mayRaise(c.type, c.side == kCentre, c.standing.count, c.standing.highestLevel);
        EXPECT_EQ(allowed, c.allowed) << c.note;
    }
}

}  // namespace
