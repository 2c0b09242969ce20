/*
 * Exercises the mapping between C++ records and JSON, using a record and two enumerations declared
 * here. The record lists its members in JsonMembers, and a specialisation of EnumNames supplies
 * the names of one enumeration, while the other has none. The tests write a record, read it back
 * leniently, check the wording of errors and confirm that the nesting bound holds for records as
 * well as for raw JSON. The engine fixture provides the log in which a skipped map key is
 * reported.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "support/EngineFixture.h"
#include "platform/json/BoundedJson.h"
#include "platform/json/JsonRecord.h"

// Types of a caller of the JSON layer that is not the game: the layer learns an enumeration's
// names only from the EnumNames its owner specialises.
namespace JsonLayerTest {

enum class Fruit { Apple = 1, Pear = 2 };
// Has no EnumNames, so it is read and written as a number.
enum class Plain { Zero = 0, One = 1 };

// Covers the kinds of member the tests need: a map keyed by an enumeration, an optional, an
// enumeration without names and a text.
struct Basket {
    std::map<Fruit, int> Counts;
    std::optional<Fruit> Favourite;
    Plain Grade = Plain::Zero;
    std::string Owner;

    // Ties each JSON name to a pointer to its member. The layer reads and writes the record
    // through this list, so a member left out of it would not be mapped.
    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Counts", &Basket::Counts), Field("Favourite", &Basket::Favourite),
                               Field("Grade", &Basket::Grade), Field("Owner", &Basket::Owner));
    }
};

}  // namespace JsonLayerTest

// Must stand before anything that uses EnumNames for Fruit, such as the static assertions below,
// since a specialisation has to be declared before its first use.
template <>
struct JsonRecords::EnumNames<JsonLayerTest::Fruit> {
    // The views point at string literals and so stay valid. A value outside the enumeration gives
    // an empty view.
    static std::string_view Name(JsonLayerTest::Fruit value) {
        switch (value) {
        case JsonLayerTest::Fruit::Apple: return "Apple";
        case JsonLayerTest::Fruit::Pear: return "Pear";
        }
        return {};
    }
    // Compares the text with what Name returns, so the spellings live in one place. A new value
    // still has to be added both to this list and to the switch. The output is written only on a
    // match.
    static bool Parse(std::string_view text, bool ignoreCase, JsonLayerTest::Fruit& out) {
        for (auto value : {JsonLayerTest::Fruit::Apple, JsonLayerTest::Fruit::Pear}) {
            std::string_view name = Name(value);
            // Equal lengths are required first, which keeps the index into the text within range
            // in the loop.
            bool same = name.size() == text.size();
            for (std::size_t i = 0; same && i < name.size(); ++i) {
                char a = name[i], b = text[i];
                if (ignoreCase) {
                    // Folds only the ASCII letters, on both sides: "aPPLE" and "Apple" both
                    // compare as "apple".
                    a = static_cast<char>(a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a);
                    b = static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
                }
                same = a == b;
            }
            if (same) {
                out = value;
                return true;
            }
        }
        return false;
    }
};

namespace MarvaneTest {
namespace {

using JsonLayerTest::Basket;
using JsonLayerTest::Fruit;
using JsonLayerTest::Plain;

class JsonRecordTest : public EngineFixture {};

// Checked while compiling: having names depends on the specialisation alone, not on being an
// enumeration.
static_assert(JsonRecords::NamedEnum<Fruit>);
static_assert(!JsonRecords::NamedEnum<Plain>);

TEST_F(JsonRecordTest, NamedEnumerationsWriteTheirOwnersNamesAndOthersTheirNumbers) {
    Basket basket;
    basket.Counts = {{Fruit::Apple, 3}, {Fruit::Pear, 1}};
    basket.Favourite = Fruit::Pear;
    basket.Grade = Plain::One;
    basket.Owner = "Ada";
    // As a map key a Fruit is written by name, but as a value it is written by number, so Pear
    // appears as "Pear" in Counts and as 2 in Favourite.
    EXPECT_EQ(JsonRecords::Write(basket).dump(),
              R"({"Counts":{"Apple":3,"Pear":1},"Favourite":2,"Grade":1,"Owner":"Ada"})");
}

TEST_F(JsonRecordTest, ReadingTakesValueNamesInAnyCaseButMapKeysOnlyAsWritten) {
    Basket basket;
    std::string error;
    // Member names match in any case, and so does the value "aPPLE". The key "pear" does not match
    // "Pear": its entry is dropped and logged, and the read still succeeds.
    ASSERT_TRUE(JsonRecords::ReadText(R"({"counts":{"Apple":2,"pear":5},"FAVOURITE":"aPPLE","grade":1})", basket, error))
        << error;
    EXPECT_EQ(basket.Counts, (std::map<Fruit, int>{{Fruit::Apple, 2}}));
    EXPECT_EQ(basket.Favourite, Fruit::Apple);
    EXPECT_EQ(basket.Grade, Plain::One);
    EXPECT_TRUE(logs->Contains("Could not convert string 'pear' to dictionary key type 'JsonLayerTest.Fruit'."));
}

TEST_F(JsonRecordTest, ATextNamingNoValueFailsTheReadNamingTheMemberAndType) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The message leads with the path to the fault, so a bad map value names the member and then
    // the key. "One" is refused although the enumerator is spelled that way, because Plain has no
    // names to look up.
    const Case cases[] = {
        {R"({"Favourite":"Plum"})", "Favourite: 'Plum' names no Fruit"},
        {R"({"Grade":"One"})", "Grade: 'One' names no Plain"},
        {R"({"Owner":7})", "Owner: expected a text"},
        {R"({"Counts":{"Apple":"many"}})", "Counts: Apple: expected a number"},
    };
    for (const Case& c : cases) {
        Basket basket;
        std::string error;
        EXPECT_FALSE(JsonRecords::ReadText(c.text, basket, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(JsonRecordTest, TextsNestingDeeperThanTheBoundAreRefusedBeforeTheyAreParsed) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string error;
    JsonRecords::Json json;
    JsonRecords::OrderedJson ordered;
    EXPECT_TRUE(JsonRecords::ReadText(nested(BoundedJson::MaxDepth), json, error)) << error;
    EXPECT_TRUE(JsonRecords::ReadOrderedText(nested(BoundedJson::MaxDepth), ordered, error)) << error;
    for (int depth : {BoundedJson::MaxDepth + 1, 100000}) {
        SCOPED_TRACE(depth);
        // Cleared so that the message checked next must come from this call and not from the one
        // before.
        error.clear();
        EXPECT_FALSE(JsonRecords::ReadText(nested(depth), json, error));
        EXPECT_EQ(error, "nested deeper than 64 levels");
        error.clear();
        EXPECT_FALSE(JsonRecords::ReadOrderedText(nested(depth), ordered, error));
        EXPECT_EQ(error, "nested deeper than 64 levels");
    }
    // A member the record does not know is no way round the bound.
    Basket basket;
    // The record's own braces are one level, so 63 arrays inside reach the limit of 64 and the 64
    // arrays tried next exceed it.
    EXPECT_TRUE(JsonRecords::ReadText(R"({"Owner":"Ada","Extra":)" + nested(BoundedJson::MaxDepth - 1) + "}", basket, error))
        << error;
    EXPECT_FALSE(JsonRecords::ReadText(R"({"Owner":"Bo","Extra":)" + nested(BoundedJson::MaxDepth) + "}", basket, error));
    // "Bo" stands ahead of the deep member in the refused text, so the old owner shows that
    // nothing was stored before the refusal.
    EXPECT_EQ(basket.Owner, "Ada");
    // One open brace is well within the bound, so this text reaches the parser and fails there
    // with a different message.
    EXPECT_FALSE(JsonRecords::ReadOrderedText("{", basket, error));
    EXPECT_EQ(error, "not JSON");
}

}  // namespace
}  // namespace MarvaneTest
