/*
 * Checks that the product of two floats is rounded toward negative infinity: -3 times 0.5 is -1.5
 * and gives -2, where a cast would give -1.
 */
#include <gtest/gtest.h>

#include "app/extensions/FloatExtensions.h"

using Extensions::FloatExtensions;

TEST(FloatExtensions, GetFlooredRoundsDown) {
    EXPECT_EQ(FloatExtensions::GetFloored(10.0f, 1.25f), 12);
    EXPECT_EQ(FloatExtensions::GetFloored(100.0f, 1.0f), 100);
    EXPECT_EQ(FloatExtensions::GetFloored(3.0f, 0.5f), 1);
    EXPECT_EQ(FloatExtensions::GetFloored(-3.0f, 0.5f), -2);
    EXPECT_EQ(FloatExtensions::GetFloored(0.0f, 7.0f), 0);
}
