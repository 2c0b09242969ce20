/*
 * Checks the authored game content against itself: sprite ids named by the store's items and the
 * daily bonuses must resolve to pictures in the shop settings. Both tests load the real static
 * data and stop with the loader's error text if that fails, then query the same picture asset.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ContentFixture.h"
#include "app/extensions/EnumeratorsUtils.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

namespace E = Marvane::Enumerators;

class ShopPicturesTest : public EngineFixture {};

// Every picture the store's items and the daily bonuses name is in the shop's picture asset.
TEST_F(ShopPicturesTest, EverySpriteTheStoreAndTheBonusesUseHasAPicture) {
    std::string error;
    auto data = AuthoredContent::StaticData(error);
    ASSERT_NE(data, nullptr) << error;
    GameBackend::GetStoreItemsResult store;
    ASSERT_TRUE(AuthoredContent::Store(store, error)) << error;
    const auto& pictures = data->ShopSettings();
    for (const auto& item : store.Store) {
        // Parsing without exceptions turns bad text into a discarded value, so the next check
        // fails with the item's id.
        auto custom = nlohmann::json::parse(item.CustomData, nullptr, false);
        ASSERT_TRUE(custom.is_object()) << item.ItemId;
        // A missing shopSpriteId is read as 0, and an item whose id is None needs no picture.
        auto id = static_cast<E::ShopSpriteId>(custom.value("shopSpriteId", 0));
        if (id == E::ShopSpriteId::None) continue;
        EXPECT_NE(pictures.Get(id), nullptr) << item.ItemId;
    }
    for (const char* bonus : {"DailyBonusSC", "DailyBonusHC"})
        EXPECT_NE(pictures.Get(Marvane::EnumeratorsUtils::ShopIdToShopSpriteId(bonus)), nullptr) << bonus;
    EXPECT_NE(pictures.GetSmallLooboxSprite(E::ShopSpriteId::LootboxSmall), nullptr);
    // The large box has no picture in this lookup, so null is the right answer.
    EXPECT_EQ(pictures.GetSmallLooboxSprite(E::ShopSpriteId::LootboxLarge), nullptr);
}

TEST_F(ShopPicturesTest, PartsPicturesExistForCommonRareAndEpicOnly) {
    std::string error;
    auto data = AuthoredContent::StaticData(error);
    ASSERT_NE(data, nullptr) << error;
    const auto& pictures = data->ShopSettings();
    for (E::KartRarity rarity : {E::KartRarity::Common, E::KartRarity::Rare, E::KartRarity::Epic})
        EXPECT_NE(pictures.GetPartsSprite(rarity), nullptr) << static_cast<int>(rarity);
    // A rarity without a parts picture gives null and a log line.
    EXPECT_EQ(pictures.GetPartsSprite(E::KartRarity::Legendary), nullptr);
    EXPECT_TRUE(logs->Contains("Wrong rarity!!!"));
}

}  // namespace
}  // namespace MarvaneTest
