#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "ContentFixture.h"
#include "app/extensions/EnumeratorsUtils.h"
#include "backend/CatalogDriverDataManager.h"
#include "backend/CatalogKartsDataManager.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

namespace E = Marvane::Enumerators;
using GameBackend::CatalogItem;

// Every authored file reads, and the catalogue, the store and the static data name the same
// things: a broken content edit fails here.
class AuthoredContentTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        data = AuthoredContent::StaticData(error);
        ASSERT_NE(data, nullptr) << error;
        ASSERT_TRUE(AuthoredContent::Catalog(catalog, error)) << error;
        ASSERT_TRUE(AuthoredContent::Store(store, error)) << error;
        for (const auto& item : catalog.Catalog) byId[item.ItemId] = &item;
    }

    std::vector<const CatalogItem*> OfClass(const char* itemClass) const {
        std::vector<const CatalogItem*> items;
        for (const auto& item : catalog.Catalog) {
            if (item.ItemClass == itemClass) items.push_back(&item);
        }
        return items;
    }

    std::unique_ptr<Model::StaticDatas::StaticData> data;
    GameBackend::GetCatalogItemsResult catalog;
    GameBackend::GetStoreItemsResult store;
    std::map<std::string, const CatalogItem*> byId;
};

TEST_F(AuthoredContentTest, EveryKartHasOneRecordWithSkinsNumberedFromZero) {
    const auto& karts = data->KartsData().KartsCollection();
    ASSERT_EQ(karts.size(), E::EnumValues<E::KartId>().size());
    std::set<E::KartId> seen;
    for (const auto& kart : karts) {
        SCOPED_TRACE(std::string(E::EnumName(kart.id)));
        EXPECT_TRUE(seen.insert(kart.id).second);
        EXPECT_FALSE(kart.localizationKey.empty());
        ASSERT_FALSE(kart.skins.empty());
        for (std::size_t i = 0; i < kart.skins.size(); ++i) {
            EXPECT_EQ(kart.skins[i].id, static_cast<int>(i));
            EXPECT_NE(kart.skins[i].sprite, nullptr);
        }
        EXPECT_GT(kart.unlockPriceParts, 0);
        EXPECT_TRUE(kart.GetShopItemPrice().has_value());
        ASSERT_TRUE(kart.buyPrice.parts.has_value());
        EXPECT_EQ(kart.buyPrice.parts->front().kartId, kart.id);
    }
    EXPECT_FALSE(data->KartsData().KartPrefab().empty());
}

TEST_F(AuthoredContentTest, CatalogueKartsAndSkinsMatchTheStaticDataBothWays) {
    std::set<std::string> catalogKarts, catalogSkins, staticKarts, staticSkins;
    for (const auto* item : OfClass(Marvane::Constants::ITEM_CLASS_KART)) catalogKarts.insert(item->ItemId);
    for (const auto* item : OfClass(Marvane::Constants::ITEM_CLASS_KART_SKIN)) catalogSkins.insert(item->ItemId);
    for (const auto& kart : data->KartsData().KartsCollection()) {
        std::string name(E::EnumName(kart.id));
        staticKarts.insert(name);
        for (const auto& skin : kart.skins) staticSkins.insert(name + "_Skin" + std::to_string(skin.id));
        EXPECT_TRUE(byId.contains(name + "_Part")) << name;
    }
    EXPECT_EQ(catalogKarts, staticKarts);
    EXPECT_EQ(catalogSkins, staticSkins);
    for (const auto* item : OfClass(Marvane::Constants::ITEM_CLASS_KART_PART)) {
        SCOPED_TRACE(item->ItemId);
        EXPECT_TRUE(item->IsStackable);
        E::KartId kart{};
        EXPECT_TRUE(Marvane::EnumeratorsUtils::TryPartIdToKartId(item->ItemId, kart));
    }
}

TEST_F(AuthoredContentTest, CatalogueSuitsMatchTheStaticDataBothWays) {
    std::set<std::string> catalogSuits, staticSuits;
    for (const auto* item : OfClass(Marvane::Constants::ITEM_CLASS_DRIVER_SUIT)) catalogSuits.insert(item->ItemId);
    for (const auto& suit : data->DriverData().suits) staticSuits.insert(std::string(E::EnumName(suit.suit)));
    EXPECT_EQ(catalogSuits, staticSuits);
    EXPECT_EQ(staticSuits.size(), E::EnumValues<E::DriverSuit>().size());
    EXPECT_EQ(data->DriverData().moves.size(), E::EnumValues<E::DriverMove>().size());
}

TEST_F(AuthoredContentTest, BundlesNameOnlyCatalogueItemsAndStoreItemsAreOnSale) {
    for (const auto& item : catalog.Catalog) {
        SCOPED_TRACE(item.ItemId);
        EXPECT_FALSE(item.ItemClass.empty());
        if (!item.Bundle) continue;
        for (const auto& id : item.Bundle->BundledItems.value_or(std::vector<std::string>{})) {
            EXPECT_TRUE(byId.contains(id)) << id;
        }
        for (const auto& [code, amount] : item.Bundle->BundledVirtualCurrencies.value_or(GameBackend::CurrencyAmounts{})) {
            EXPECT_TRUE(code == "SC" || code == "HC") << code;
        }
    }
    ASSERT_FALSE(store.Store.empty());
    for (const auto& item : store.Store) {
        SCOPED_TRACE(item.ItemId);
        ASSERT_TRUE(byId.contains(item.ItemId));
        // A store item can be bought only with exactly one virtual-currency price.
        ASSERT_TRUE(item.VirtualCurrencyPrices.has_value());
        EXPECT_EQ(item.VirtualCurrencyPrices->size(), 1u);
        auto custom = JsonRecords::Json::parse(item.CustomData, nullptr, false);
        ASSERT_TRUE(custom.is_object());
        int category = custom.value("shopCategory", 0);
        EXPECT_TRUE(category >= 1 && category <= 6);
        if (category == 3) {
            // A kart-parts tile sells parts of the kart it names.
            const auto* bundle = byId.at(item.ItemId);
            ASSERT_TRUE(bundle->Bundle && bundle->Bundle->BundledItems);
            std::string kart(E::EnumName(static_cast<E::KartId>(custom.value("kartId", -1))));
            EXPECT_EQ(bundle->Bundle->BundledItems->front(), kart + "_Part");
        }
    }
}

TEST_F(AuthoredContentTest, FixedRoleItemsExist) {
    for (const char* id : {Marvane::Constants::ITEM_ID_LEADERBOARDS_REWARD, Marvane::Constants::ITEM_ID_DAILY_BONUS,
                           Marvane::Constants::ITEM_ID_TUTORIAL_LOOTBOX, Marvane::Constants::ITEM_ID_CHANGE_NAME,
                           Marvane::Constants::ITEM_ID_STAR_PASS, "LevelReward_2", "LevelReward_10"}) {
        EXPECT_TRUE(byId.contains(id)) << id;
    }
    for (const char* itemClass : {"CurrencyPack", "KartParts", "Lootbox", "FullKartBox", "FullSkinBox", "CharacterBox",
                                  "SkinBox", "LevelReward"}) {
        EXPECT_FALSE(OfClass(itemClass).empty()) << itemClass;
    }
    for (const auto* pack : OfClass("CurrencyPack")) {
        SCOPED_TRACE(pack->ItemId);
        ASSERT_TRUE(pack->Bundle && pack->Bundle->BundledVirtualCurrencies);
        EXPECT_EQ(pack->Bundle->BundledVirtualCurrencies->size(), 1u);
        EXPECT_FALSE(pack->CustomData.empty());
    }
}

TEST_F(AuthoredContentTest, TheCatalogueUpdatesEveryRecordWithoutAnError) {
    Core::Managers::CatalogKartsDataManager karts;
    Core::Managers::CatalogDriverDataManager drivers;
    karts.UseStaticData(data.get());
    drivers.UseStaticData(data.get());
    karts.OnGetCatalogItems(catalog.Catalog);
    drivers.OnGetCatalogItems(catalog.Catalog);
    EXPECT_TRUE(logs->Lines(Engine::LogType::Error).empty()) << logs->Lines(Engine::LogType::Error).front();
    EXPECT_TRUE(logs->Lines(Engine::LogType::Warning).empty()) << logs->Lines(Engine::LogType::Warning).front();

    const auto* sport = data->KartsData().Get(E::KartId::SportKart1);
    ASSERT_NE(sport, nullptr);
    EXPECT_EQ(sport->name, "kart_name_sportkart1");
    EXPECT_FALSE(sport->skins[0].availableToPurchase);  // the kart's own skin has no price
    EXPECT_TRUE(sport->skins[3].availableToPurchase);
    // The authored static values are the ones the catalogue writes.
    std::string error;
    auto authored = AuthoredContent::StaticData(error);
    for (const auto& kart : authored->KartsData().KartsCollection()) {
        const auto* updated = data->KartsData().Get(kart.id);
        SCOPED_TRACE(std::string(E::EnumName(kart.id)));
        EXPECT_EQ(updated->rarity, kart.rarity);
        EXPECT_EQ(updated->type, kart.type);
        EXPECT_EQ(updated->unlockLevel, kart.unlockLevel);
        EXPECT_EQ(updated->availableToPurchase, kart.availableToPurchase);
        for (std::size_t i = 0; i < kart.skins.size(); ++i) {
            EXPECT_EQ(updated->skins[i].price, kart.skins[i].price);
            EXPECT_EQ(updated->skins[i].rarity, kart.skins[i].rarity);
        }
    }
}

TEST_F(AuthoredContentTest, PresentationRecordsHoldWhatTheirReadersExpect) {
    EXPECT_NE(data->CameraVariationsStaticData().Get(E::CameraViewType::Closer), nullptr);
    for (auto type : {E::CameraViewType::FarAway, E::CameraViewType::Close, E::CameraViewType::Closer}) {
        EXPECT_NE(data->CameraVariationsStaticData().GetArrowConfig(type), nullptr);
    }
    for (auto type : {Marvane::ControlType::Joystick, Marvane::ControlType::Swipes}) {
        auto [checked, mismatch] = data->ControlsData().ConsistencyCheck(data->ControlsData().GetDefaultControlsData(type));
        EXPECT_FALSE(mismatch);
    }
    for (const auto& entry : E::EnumValues<E::InfoPanelSpriteId>()) {
        if (entry.value == E::InfoPanelSpriteId::None) continue;
        EXPECT_NE(data->InfoPanelData().Get(entry.value), nullptr) << entry.name;
    }
    EXPECT_EQ(data->PerksData().BuyingPerksLimit(), 3);
    EXPECT_EQ(data->PerksData().PerkDatas().size(), E::EnumValues<E::Perk>().size() - 1);
    EXPECT_NE(data->CommonSpritesData().GetBackground(), nullptr);
    EXPECT_NE(data->CommonSpritesData().GetCurrencyItemSprite(E::GameResourceId::HardCurrency), nullptr);
    EXPECT_EQ(data->GamePlayProcess().victoryPointsForKill, 50);
    EXPECT_FALSE(data->VFXData().general.kartExplosion.empty());
    const auto& customize = data->CustomizeDialogData();
    EXPECT_GE(customize.generalSprites.size(), 2u);
    for (const auto& sprites : customize.generalSprites) EXPECT_NE(sprites.active, nullptr);
    EXPECT_NE(customize.priceSprites.hard, nullptr);
    EXPECT_NE(customize.priceSprites.soft, nullptr);
}

TEST_F(AuthoredContentTest, EveryAchievementObjectiveHasOneDescribedRow) {
    const auto& rows = data->AchievementsDescriptions().achievements;
    EXPECT_EQ(rows.size(), E::EnumValues<E::AchievementObjective>().size());
    std::set<E::AchievementObjective> seen;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(E::EnumName(row.type)));
        EXPECT_TRUE(seen.insert(row.type).second);
        EXPECT_EQ(row.Name, E::EnumName(row.type));
        EXPECT_NE(row.Icon, nullptr);
        EXPECT_FALSE(row.title.empty());
        EXPECT_FALSE(row.description.empty());
        EXPECT_GE(row.levels, 1);
    }
}

TEST(StaticDataLoaderTest, AMissingOrBrokenFileIsReportedByName) {
    namespace fs = std::filesystem;
    fs::path folder = FreshDataFolder();
    fs::copy(AuthoredContent::Folder() / "staticdata", folder, fs::copy_options::recursive);
    Model::StaticDatas::StaticData data;
    std::string error;
    EXPECT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(folder, data, error)) << error;

    std::ofstream(folder / "perks.json") << R"({"buyingPerksLimit": "three"})";
    Model::StaticDatas::StaticData broken;
    EXPECT_FALSE(Model::StaticDatas::StaticDataLoader::LoadFolder(folder, broken, error));
    EXPECT_NE(error.find("perks.json"), std::string::npos) << error;
    EXPECT_NE(error.find("buyingPerksLimit"), std::string::npos) << error;

    fs::remove(folder / "controls.json");
    std::ofstream(folder / "perks.json") << "{}";
    Model::StaticDatas::StaticData missing;
    EXPECT_FALSE(Model::StaticDatas::StaticDataLoader::LoadFolder(folder, missing, error));
    EXPECT_NE(error.find("controls.json"), std::string::npos) << error;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace MarvaneTest
