/*
 * Checks how float colour channels become bytes and then an upper-case hex string without alpha.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/extensions/ColorHexConverter.h"

using Engine::Color;
using Marvane::ColorHexConverter;

TEST(ColorHexConverter, ToByteClampsAndTruncates) {
    EXPECT_EQ(ColorHexConverter::ToByte(0.0f), 0);
    // 0.5 * 255 is 127.5, which is cut to 127; rounding would give 128.
    EXPECT_EQ(ColorHexConverter::ToByte(0.5f), 127);
    EXPECT_EQ(ColorHexConverter::ToByte(1.0f), 255);
    EXPECT_EQ(ColorHexConverter::ToByte(1.5f), 255);
    EXPECT_EQ(ColorHexConverter::ToByte(-0.2f), 0);
    EXPECT_EQ(ColorHexConverter::ToByte(std::nanf("")), 0);
}

TEST(ColorHexConverter, RGBStringDropsAlpha) {
    EXPECT_EQ(ColorHexConverter::ConvertToRGBString(Color(1, 0.5f, 0)), "#FF7F00");
    EXPECT_EQ(ColorHexConverter::ConvertToRGBString(Color(0, 0, 0, 0)), "#000000");
    // 25.5 becomes 25, or 19 in hex, and 191.25 becomes 191, or BF.
    EXPECT_EQ(ColorHexConverter::ConvertToRGBString(Color(0.1f, 0.75f, 1, 0.3f)), "#19BFFF");
}
