/*
 * Checks the depth limit placed in front of the JSON parser, and that text within it still parses
 * as usual. The limit is probed from both sides, with arrays and with objects, through the sorted
 * and the ordered parse. NestsWithin is also called directly, to show which brackets its scan
 * counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/json/BoundedJson.h"

namespace {

// Nested(3) gives "[[[]]]", so the depth asked for is exactly the number of levels.
std::string Nested(int depth, const std::string& open = "[", const std::string& close = "]") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(BoundedJsonTest, NestingUpToTheLimitParsesAndDeeperIsRefusedUnparsed) {
    EXPECT_FALSE(BoundedJson::Parse(Nested(BoundedJson::MaxDepth)).is_discarded());
    EXPECT_TRUE(BoundedJson::Parse(Nested(BoundedJson::MaxDepth + 1)).is_discarded());
    EXPECT_TRUE(BoundedJson::ParseOrdered(Nested(BoundedJson::MaxDepth + 1)).is_discarded());
    // The refusal never reaches the parser, whose tree for this would hold 100,000 levels.
    EXPECT_TRUE(BoundedJson::Parse(Nested(100000)).is_discarded());
    EXPECT_TRUE(BoundedJson::Parse(std::string(100000, '{')).is_discarded());

    // Each round opens one object and the innermost value 1 adds no level, so this text sits
    // exactly at the limit and one more wrapping object passes it.
    std::string objects;
    for (int i = 0; i < BoundedJson::MaxDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(BoundedJson::MaxDepth, '}');
    EXPECT_FALSE(BoundedJson::Parse(objects).is_discarded());
    EXPECT_TRUE(BoundedJson::Parse("{\"a\":" + objects + "}").is_discarded());
}

TEST(BoundedJsonTest, BracketsInsideStringsDoNotCount) {
    struct Case {
        std::string text;
        bool within;
    };
    // The outer object is a level itself, so 64 arrays inside it make 65 and 63 make 64. Were the
    // five brackets in the string counted, they would lower the depth and let the 65 levels
    // through. Stray closing brackets in front do not fail the scan, which judges nesting and not
    // whether the text is JSON.
    const Case cases[] = {
        {"\"" + std::string(200, '[') + "\"", true},
        {"[\"a\\\"" + std::string(200, '{') + "\"]", true},
        {"[\"\\\\\"" + Nested(70), false},  // the escaped backslash ends the escape, then the string
        {"{\"k\": \"]]]]]\", \"v\": " + Nested(64) + "}", false},
        {"{\"k\": \"]]]]]\", \"v\": " + Nested(63) + "}", true},
        {"]]]]" + Nested(64), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(BoundedJson::NestsWithin(c.text), c.within);
    }
}

TEST(BoundedJsonTest, TextThatIsNotJsonIsDiscardedAndOrderIsKept) {
    EXPECT_TRUE(BoundedJson::Parse("{").is_discarded());
    EXPECT_TRUE(BoundedJson::Parse("").is_discarded());
    EXPECT_EQ(BoundedJson::Parse("{\"a\": [1, 2]}")["a"][1], 2);
    // Sorted keys would put "a" first; the ordered parse keeps the order of the text.
    EXPECT_EQ(BoundedJson::ParseOrdered("{\"z\": 1, \"a\": 2}").begin().key(), "z");
}

}  // namespace
