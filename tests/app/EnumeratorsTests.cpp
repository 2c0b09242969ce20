/*
 * Checks the enum tables: names, stored numbers and parsing. A template walks one table and takes
 * each value to its name and back, and the cases after it pin chosen numbers, the parsing rules
 * and the results for numbers that have no name.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "app/Enumerators.h"

using namespace Marvane::Enumerators;

namespace {

// Every value's name parses back to it, and no two values share a name (even ignoring case,
// since several parsers ignore it).
template <typename E>
void ExpectConsistentTable(std::size_t expectedCount) {
    auto values = EnumValues<E>();
    // The caller gives the count, so adding or removing a value fails here until the number in the
    // test is changed too.
    EXPECT_EQ(values.size(), expectedCount);
    std::set<std::string> lowerNames;
    for (const auto& entry : values) {
        EXPECT_EQ(EnumName(entry.value), entry.name);
        E parsed{};
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // table.
        ASSERT_TRUE(TryParseEnum(entry.name, false, parsed)) << entry.name;
        EXPECT_EQ(parsed, entry.value);
        std::string lower;
        // tolower is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char first.
        for (char c : entry.name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(lowerNames.insert(lower).second) << "duplicate name " << entry.name;
    }
}

}  // namespace

TEST(Enumerators, TablesAreComplete) {
    ExpectConsistentTable<KartId>(23);
    ExpectConsistentTable<StoreItemContentType>(13);
    ExpectConsistentTable<DriverMove>(5);
    ExpectConsistentTable<DriverSuit>(4);
    ExpectConsistentTable<CalendarEventType>(8);
    // Two values, but not 0 and 1: SoftCurrency is 1, and 0 is not defined.
    ExpectConsistentTable<GameResourceId>(2);
    ExpectConsistentTable<AnalyticsSource>(17);
    ExpectConsistentTable<ShopSpriteId>(24);
    ExpectConsistentTable<DailyBonusContent>(3);
}

// Numbers are stored in player data and sent on the wire, so a few anchors of each table.
TEST(Enumerators, ValuesAreTheStoredNumbers) {
    // The digit in a name is not its number: SportKart5 is stored as 6 and OffTrackKart3 as 14.
    EXPECT_EQ(static_cast<int>(KartId::SportKart5), 6);
    EXPECT_EQ(static_cast<int>(KartId::OffTrackKart3), 14);
    EXPECT_EQ(static_cast<int>(KartId::BattleKart8), 22);
    EXPECT_EQ(static_cast<int>(StoreItemContentType::Character), 12);
    EXPECT_EQ(static_cast<int>(DriverSuit::PredatorSkin), 3);
    EXPECT_EQ(static_cast<int>(CalendarEventType::Easter), 7);
    EXPECT_EQ(static_cast<int>(GameResourceId::SoftCurrency), 1);
    EXPECT_EQ(static_cast<int>(AnalyticsSource::CrazyDeals), 16);
    EXPECT_EQ(static_cast<int>(ShopSpriteId::SoftBundle0), 19);
    EXPECT_EQ(static_cast<int>(DailyBonusContent::LootboxSmall), 2);
    EXPECT_EQ(EnumName(KartId::OffTrackKart4), "OffTrackKart4");
    EXPECT_EQ(EnumName(ShopSpriteId::SuperStarBox), "SuperStarBox");
}

TEST(Enumerators, ParseRespectsCaseAndRejectsNonNames) {
    // Starts on a value that none of the parses below yields, so an output written by mistake
    // would show.
    KartId kart = KartId::BattleKart8;
    EXPECT_FALSE(TryParseEnum("sportkart1", false, kart));
    EXPECT_EQ(kart, KartId::BattleKart8) << "failure leaves the output alone";
    EXPECT_TRUE(TryParseEnum("sportkart1", true, kart));
    EXPECT_EQ(kart, KartId::SportKart1);

    // Ignoring case does not loosen anything else: a number as text, a blank on either side, a
    // shortened name and a name with an extra digit are all refused.
    for (const char* text : {"", "3", "SportKart1 ", " SportKart1", "SportKart", "SportKart10"}) {
        EXPECT_FALSE(TryParseEnum(text, true, kart)) << '"' << text << '"';
    }
    EXPECT_EQ(ParseEnum<DriverMove>("HeyYou"), DriverMove::HeyYou);
    EXPECT_EQ(ParseEnum<DriverMove>("heyyou"), std::nullopt);
}

TEST(Enumerators, UnnamedNumberHasNoName) {
    // 23 is one past BattleKart8, the stored 22. A scoped enum may hold such a number, so the
    // lookup has to answer with an empty name.
    EXPECT_EQ(EnumName(static_cast<KartId>(23)), "");
    EXPECT_FALSE(IsDefined(static_cast<GameResourceId>(0)));
    EXPECT_TRUE(IsDefined(GameResourceId::HardCurrency));
}
