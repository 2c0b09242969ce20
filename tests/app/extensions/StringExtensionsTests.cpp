/*
 * Checks an emptiness test for C strings, string pointers and string views, and a strict int
 * parser that must consume the whole text.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/extensions/StringExtensions.h"

using Extensions::StringExtensions;

TEST(StringExtensions, IsNullOrEmpty) {
    const char* none = nullptr;
    const std::string* noString = nullptr;
    const std::string empty, text = "x";
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(none));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(noString));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(""));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(&empty));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(&text));
    // A single space counts as content, so this is not a test for blank text.
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(" "));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(std::string_view("a")));
}

TEST(StringExtensions, TryParseIntTable) {
    struct Case {
        const char* text;
        bool parses;
        int value;
    };
    // One sign and surrounding spaces are accepted, but 12a, 1 2 and 0x10 fail as a whole and do
    // not yield their leading digits. 2147483648 is one above the int maximum and fails as well.
    const Case cases[] = {
        {"12", true, 12},         {"0", true, 0},        {"-7", true, -7},    {"+7", true, 7},
        {" 42 ", true, 42},       {"007", true, 7},      {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"", false, 0},        {" ", false, 0},     {"1.5", false, 0},
        {"12a", false, 0},        {"a12", false, 0},     {"+-1", false, 0},   {"++1", false, 0},
        {"-", false, 0},          {"1 2", false, 0},     {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects -99 as a parsed value, so finding it afterwards shows that a failed parse
        // left the output alone.
        int value = -99;
        EXPECT_EQ(StringExtensions::TryParseInt(c.text, value), c.parses) << '"' << c.text << '"';
        EXPECT_EQ(value, c.parses ? c.value : -99) << '"' << c.text << '"';
    }
}
