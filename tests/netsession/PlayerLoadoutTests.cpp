#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "netsession/PlayerLoadout.h"

namespace MarvaneTest {
namespace {

using Marvane::PlayerLoadout;

GameBackend::ItemInstance Item(const std::string& id, const std::string& itemClass,
                               std::optional<GameBackend::TextMap> custom = std::nullopt) {
    GameBackend::ItemInstance item;
    item.ItemId = id;
    item.ItemClass = itemClass;
    item.CustomData = std::move(custom);
    return item;
}

// An account with a second kart and two perks on it, one bought skin and one bought suit.
PlayerLoadout Account() {
    return PlayerLoadout::FromInventory({
        Item("SportKart1", "Kart"),
        Item("BattleKart1", "Kart", GameBackend::TextMap{{"perks", R"({"purchasedPerks": [1, "Scavenger"]})"}}),
        Item("BattleKart1_Skin2", "KartSkin"),
        Item("Suit3", "DriverSuit"),
        // A skin of a kart the account does not hold plays nothing by itself.
        Item("SportKart7_Skin1", "KartSkin"),
    });
}

TEST(PlayerLoadoutTest, ATokenIsPlayableOnlyWithKartSkinSuitAndPerksTheInventoryHolds) {
    // Kart numbers: SportKart1 0, BattleKart1 3, SportKart7 20; suits: Suit1 0, Suit2 1, Suit3 2; perks: Amped 1,
    // BountyHunter 3, Scavenger 12.
    struct Case {
        const char* what;
        int kart, skin, suit;
        std::vector<int> perks;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"the first kart, skin and suit everybody has", 0, 0, 0, {}, std::nullopt},
        {"a bought kart with a bought skin, suit and perks", 3, 2, 2, {1, 12}, std::nullopt},
        {"a bought kart's first skin", 3, 0, 0, {}, std::nullopt},
        {"a kart the account does not hold", 20, 0, 0, {}, "the kart SportKart7 it does not own"},
        {"the kart of a stray skin", 20, 1, 0, {}, "the kart SportKart7 it does not own"},
        {"a skin not bought", 3, 1, 0, {}, "the skin 1 of BattleKart1 it does not own"},
        {"a suit not bought", 0, 0, 1, {}, "the suit Suit2 it does not own"},
        {"a perk bought for another kart", 0, 0, 0, {1}, "the perk 1 it did not buy for SportKart1"},
        {"a perk not bought", 3, 0, 0, {1, 3}, "the perk 3 it did not buy for BattleKart1"},
        {"a kart number outside the game", 99, 0, 0, {}, "the kart 99, which is not in the game"},
        {"a suit number outside the game", 0, 0, 40, {}, "the suit 40, which is not in the game"},
    };
    const PlayerLoadout loadout = Account();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loadout.Refusal(c.kart, c.skin, c.suit, c.perks), c.refusal);
    }
}

TEST(PlayerLoadoutTest, AnEmptyInventoryStillPlaysTheFirstKartAndAPerkRecordThatDoesNotParseGivesNoPerk) {
    const PlayerLoadout empty = PlayerLoadout::FromInventory({});
    EXPECT_EQ(empty.Refusal(0, 0, 0, {}), std::nullopt);
    const PlayerLoadout broken =
        PlayerLoadout::FromInventory({Item("SportKart1", "Kart", GameBackend::TextMap{{"perks", "{not json"}})});
    EXPECT_EQ(broken.Refusal(0, 0, 0, {1}), "the perk 1 it did not buy for SportKart1");
}

}  // namespace
}  // namespace MarvaneTest
