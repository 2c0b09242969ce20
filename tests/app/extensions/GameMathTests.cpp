/*
 * Checks the conversion of a trophy score to XP, which moves in steps of 5 XP per 250 points, with
 * exact halves going to the even step. A score is given either as a whole number or as a scaled
 * integer with a count of decimal places.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "app/extensions/GameMath.h"

using Marvane::GameMath;

TEST(GameMath, XPFromTrophiesTable) {
    struct Case {
        std::int64_t score;
        int xp;
    };
    // 375 is 1.5 steps and goes to 2, giving 10 XP; 625 is 2.5 steps and also goes to 2, while 626
    // tips over to 3 and gives 15.
    const Case cases[] = {
        {0, 0},     {100, 0},   {124, 0},    {125, 0},   {126, 5},    {250, 5},    {375, 10},
        {625, 10},  {626, 15},  {875, 20},   {1000, 20}, {1125, 20},  {-125, 0},   {-126, -5},
        {-375, -10}, {-625, -10}, {-1000, -20}, {1'000'000, 20'000},
    };
    for (const Case& c : cases) EXPECT_EQ(GameMath::XPFromTrophies(c.score), c.xp) << c.score;
}

// Decimal scores: only an exact half rounds to even; the least excess over a half rounds away.
TEST(GameMath, XPFromDecimalScoresIsExact) {
    struct Case {
        // The score is this number divided by 10 to the power of places: 3750 with 1 place is
        // 375.0.
        std::int64_t scaled;
        int places;
        int xp;
    };
    const Case cases[] = {
        {125000, 3, 0},   {125001, 3, 5},    {124999, 3, 0},     {3750, 1, 10},
        {6250000000000001, 13, 15}, {-3749, 1, -5}, {1000, 0, 20}, {0, 15, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameMath::XPFromTrophies(c.scaled, c.places), c.xp) << c.scaled << "e-" << c.places;
    }
    // The table accepts 0 and 15 places; one step beyond either end throws.
    EXPECT_THROW(GameMath::XPFromTrophies(1, 16), std::out_of_range);
    EXPECT_THROW(GameMath::XPFromTrophies(1, -1), std::out_of_range);
}
