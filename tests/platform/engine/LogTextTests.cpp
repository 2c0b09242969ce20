/*
 * Checks that LogText escapes control characters and keeps other text, first with a table and then
 * with all the low bytes at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/LogText.h"

namespace {

TEST(LogTextTest, ControlCharactersAreEscapedAndPlainTextIsKept) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Unlike LogLine, LogText doubles a backslash, so an escape it wrote can be told from one
    // already in the input.
    const Case cases[] = {
        {"racer42", "racer42"},
        {"", ""},
        {"a\nPOST /api/EndMatch -> 200", "a\\nPOST /api/EndMatch -> 200"},
        {"cr\rlf\n", "cr\\rlf\\n"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        // Other UTF-8 stays as it is; the C1 controls are escaped.
        {"K\xc3\xa4rt \xe2\x9c\x93", "K\xc3\xa4rt \xe2\x9c\x93"},
        {"next\xc2\x85line", "next\\u0085line"},
        {"csi\xc2\x9b", "csi\\u009b"},
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Engine::LogText(c.in), c.out);
    }
}

TEST(LogTextTest, EveryByteBelowSpaceLeavesNoControlCharacter) {
    std::string all;
    for (int c = 0; c < 0x20; ++c) all += static_cast<char>(c);
    all += '\x7f';
    std::string escaped = Engine::LogText(all);
    for (char c : escaped) {
        // Plain char may be signed, and a byte of 0x80 or more would then compare as negative.
        auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << static_cast<int>(byte);
    }
}

}  // namespace
