#include "rules/GameRules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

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

TEST(GameRulesTest, ResearchAndImprovementCosts) {
    EXPECT_EQ(rules::researchCost(310, 30), 150) << "the cheap unit costs five times its catalog value";
    EXPECT_EQ(rules::researchCost(301, 30), 300) << "every other unit ten times";
    EXPECT_EQ(rules::researchTime(301, 600), 2000);
    EXPECT_EQ(rules::researchTime(310, 601), 1001) << "(601 × 5) / 3 truncated";
    EXPECT_EQ(rules::researchCost(301, INT_MAX), INT_MAX);

    EXPECT_EQ(rules::improvementCost(1, 45), 251) << "251.99... truncated";
    EXPECT_EQ(rules::improvementCost(2, 10), 224);
    EXPECT_EQ(rules::improvementCost(0, 45), 0);
    EXPECT_EQ(rules::improvementCost(70000, 100), INT_MAX) << "4 × L × L would wrap in 32 bits";
    EXPECT_EQ(rules::improvementTime(1, 600), 1120) << "4 × 600 × 1.4 / 3";
    EXPECT_EQ(rules::improvementTime(3, 10), 167) << "167.99... truncated";

    EXPECT_FALSE(rules::canBeImproved(311));
    EXPECT_TRUE(rules::canBeImproved(301));
    EXPECT_TRUE(rules::improvementAllowed(2, 3));
    EXPECT_FALSE(rules::improvementAllowed(3, 3)) << "only below the smithy's level";
}

TEST(GameRulesTest, RequirementNeedsTheTypeAtTheLevel) {
    EXPECT_TRUE(rules::requirementMet(0, 5, std::nullopt)) << "no prerequisite";
    EXPECT_FALSE(rules::requirementMet(106, 0, std::nullopt)) << "level 0 still needs the building";
    EXPECT_FALSE(rules::requirementMet(106, 3, 2));
    EXPECT_TRUE(rules::requirementMet(106, 3, 3));
    EXPECT_TRUE(rules::requirementMet(106, 3, 9));
}

TEST(GameRulesTest, SidesOfTheVillage) {
    EXPECT_TRUE(rules::isCentreType(101));
    EXPECT_TRUE(rules::isOuterType(201));
    EXPECT_FALSE(rules::isCentreType(200));
    EXPECT_FALSE(rules::isOuterType(200));
}

}  // namespace
