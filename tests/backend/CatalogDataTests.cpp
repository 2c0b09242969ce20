#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "TitleDataTestFixture.h"
#include "backend/CatalogDriverDataManager.h"
#include "backend/CatalogItemContentExtractor.h"
#include "backend/CatalogKartsDataManager.h"
#include "backend/ContentConverter.h"
#include "backend/ShopManager.h"
#include "backend/staticdata/SkinBoxesSettingsObject.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

namespace E = Marvane::Enumerators;
using GameBackend::CatalogItem;
using Marvane::StaticDatas::Karts::KartSkinStaticData;
using Marvane::StaticDatas::Karts::KartStaticData;

CatalogItem Kart(const std::string& id, const std::string& customData) {
    CatalogItem item;
    item.ItemId = id;
    item.ItemClass = "Kart";
    item.DisplayName = "name_" + id;
    item.CustomData = customData;
    return item;
}

CatalogItem Skin(const std::string& id, const std::string& prices, const std::string& customData = R"({"Rarity": "Epic"})") {
    return AuthoredContent::Item(R"({"ItemId": ")" + id + R"(", "ItemClass": "KartSkin", "DisplayName": "skin_)" + id +
                                 R"(", "CustomData": )" + JsonRecords::Json(customData).dump() +
                                 (prices.empty() ? "" : R"(, "VirtualCurrencyPrices": )" + prices) + "}");
}

KartStaticData KartRecord(E::KartId id, std::vector<int> skinIds) {
    KartStaticData kart;
    kart.id = id;
    kart.unlockLevel = 7;
    kart.unlockPriceParts = 33;
    for (int skinId : skinIds) {
        KartSkinStaticData skin;
        skin.id = skinId;
        kart.skins.push_back(skin);
    }
    return kart;
}

// Catalogue updates on a small hand-made static data root.
class CatalogKartsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        data = std::make_unique<Model::StaticDatas::StaticData>();
        data->kartStaticData.karts = {KartRecord(E::KartId::SportKart1, {0, 1, 2}),
                                      KartRecord(E::KartId::BattleKart8, {0, 3, 1})};
        karts.UseStaticData(data.get());
    }

    KartStaticData& Record(E::KartId id) { return *data->KartsData().Get(id); }

    std::unique_ptr<Model::StaticDatas::StaticData> data;
    Core::Managers::CatalogKartsDataManager karts;
};

TEST_F(CatalogKartsTest, AKartTakesItsCatalogueValuesAndItsPartsByRarity) {
    karts.UpdateCatalogKartStaticData(
        {Kart("SportKart1", R"({"Type": "Battle", "Rarity": "Rare", "UnlockLevel": 9, "Assemblable": false,
                                "AvailableInGame": false, "AdditionalInfo": "info", "RewardForSeason": 2})")});
    const KartStaticData& kart = Record(E::KartId::SportKart1);
    EXPECT_EQ(kart.name, "name_SportKart1");
    EXPECT_EQ(kart.localizationKey, "name_SportKart1");
    EXPECT_EQ(kart.type, E::KartTypeId::Battle);
    EXPECT_EQ(kart.rarity, E::KartRarity::Rare);
    EXPECT_EQ(kart.unlockLevel, 9);
    EXPECT_EQ(kart.unlockPriceParts, 50);
    EXPECT_FALSE(kart.availableToPurchase);
    EXPECT_FALSE(kart.availableInGame);
    EXPECT_EQ(kart.additionalInfo, "info");
    EXPECT_EQ(kart.rewardForSeason, 2);
    // The other kart has no catalogue item.
    EXPECT_TRUE(logs->Contains("Can't find kart with id BattleKart8"));
}

TEST_F(CatalogKartsTest, AbsentMembersTakeTheCustomDataDefaultsAndUnlockLevelZeroKeepsTheEditorLevel) {
    karts.UpdateCatalogKartStaticData({Kart("SportKart1", R"({"UnlockLevel": 0})")});
    const KartStaticData& kart = Record(E::KartId::SportKart1);
    EXPECT_EQ(kart.unlockLevel, 7);
    EXPECT_EQ(kart.rarity, E::KartRarity::Common);
    EXPECT_EQ(kart.unlockPriceParts, 100);
    EXPECT_TRUE(kart.availableToPurchase);
    EXPECT_TRUE(kart.availableInGame);
}

TEST_F(CatalogKartsTest, ARarityWithoutAPartsEntryKeepsThePreviousPartsCount) {
    karts.UpdateCatalogKartStaticData({Kart("BattleKart8", R"({"Rarity": "Legendary"})")});
    EXPECT_EQ(Record(E::KartId::BattleKart8).rarity, E::KartRarity::Legendary);
    EXPECT_EQ(Record(E::KartId::BattleKart8).unlockPriceParts, 33);
}

TEST_F(CatalogKartsTest, CustomDataThatReadsAsNothingIsWarnedAndChangesOnlyTheNames) {
    // Past the nesting bound of outside JSON, even under a member no record reads.
    const std::string tooDeep = R"({"Rarity": "Epic", "Extra": )" + std::string(64, '[') + std::string(64, ']') + "}";
    for (const std::string& custom : {std::string(), std::string("null"), std::string("{not json"),
                                      std::string(R"({"Rarity": "Golden"})"), tooDeep}) {
        SCOPED_TRACE(custom.substr(0, 40));
        logs->Clear();
        karts.UpdateCatalogKartStaticData({Kart("SportKart1", custom)});
        EXPECT_TRUE(logs->Contains("Can't get custom data for: SportKart1"));
        EXPECT_EQ(Record(E::KartId::SportKart1).name, "name_SportKart1");
        EXPECT_EQ(Record(E::KartId::SportKart1).unlockPriceParts, 33);
    }
}

TEST_F(CatalogKartsTest, SkinsAreFoundByTheirIdAndPricedByTheirFirstPrice) {
    karts.UpdateKartSkinsData({
        Skin("SportKart1_Skin2", R"({"HC": 300, "SC": 5})"),
        Skin("SportKart1_SkinX", R"({"SC": 700})", R"({"Rarity": "Rare", "AvailableInGame": false})"),
        Skin("BattleKart8_Skin1", ""),
        Skin("BattleKart8_Skin3", R"({"RM": 99})"),
        Skin("SportKart1_Skin9", R"({"SC": 1})"),
        Skin("Nothing_Skin1", R"({"SC": 1})"),
    });
    const auto& sport = Record(E::KartId::SportKart1);
    EXPECT_EQ(sport.skins[2].price.hardCurrency, 300);
    EXPECT_EQ(sport.skins[2].price.softCurrency, 0);
    EXPECT_TRUE(sport.skins[2].availableToPurchase);
    EXPECT_EQ(sport.skins[2].rarity, E::KartSkinRarity::Epic);
    EXPECT_EQ(sport.skins[2].localizationKey, "skin_SportKart1_Skin2");
    // A skin number that does not read is skin 0.
    EXPECT_EQ(sport.skins[0].price.softCurrency, 700);
    EXPECT_FALSE(sport.skins[0].availableInGame);

    // The battle kart's skins are listed 0, 3, 1: each item fills the record with its id.
    const auto& battle = Record(E::KartId::BattleKart8);
    EXPECT_EQ(battle.skins[2].id, 1);
    EXPECT_FALSE(battle.skins[2].availableToPurchase);
    EXPECT_EQ(battle.skins[1].id, 3);
    EXPECT_FALSE(battle.skins[1].availableToPurchase);

    EXPECT_TRUE(logs->Contains("Can't find skin with id SportKart1_Skin9"));
    // Examined once per kart record.
    EXPECT_EQ(logs->Count("Failed to parse the value: Nothing to KartId enum! Make sure this id is in the enum!"), 2);
}

TEST_F(CatalogKartsTest, TheCatalogueEventUpdatesKartsThenSkinsThenTellsItsListeners) {
    int updates = 0;
    karts.OnDataUpdatedFromCatalog.Subscribe([&] {
        ++updates;
        EXPECT_EQ(Record(E::KartId::SportKart1).rarity, E::KartRarity::Epic);
        EXPECT_EQ(Record(E::KartId::SportKart1).skins[1].price.softCurrency, 10);
    });
    karts.OnGetCatalogItems({Kart("SportKart1", R"({"Rarity": 2})"), Skin("SportKart1_Skin1", R"({"SC": 10})")});
    EXPECT_EQ(updates, 1);
}

// Title-data updates need the title-data service's presence map.
class CatalogKartsTitleDataTest : public TitleDataTestFixture {
protected:
    void SetUp() override {
        TitleDataTestFixture::SetUp();
        data = std::make_unique<Model::StaticDatas::StaticData>();
        data->kartStaticData.karts = {KartRecord(E::KartId::SportKart1, {0}), KartRecord(E::KartId::OffTrackKart1, {0})};
        karts.UseStaticData(data.get());
        Marvane::ServiceLocator::Instance()->Add<Core::Managers::ShopManager>(&shop);
        karts.Init();
    }
    void TearDown() override {
        karts.Dispose();
        TitleDataTestFixture::TearDown();
    }
    void Deliver(const Marvane::TitleDataMap& map) { titleData->Refresh(&map, true); }

    std::unique_ptr<Model::StaticDatas::StaticData> data;
    Core::Managers::ShopManager shop;
    Core::Managers::CatalogKartsDataManager karts;
};

TEST_F(CatalogKartsTitleDataTest, PartsCountsReplaceTheWholeTableAndReachKartsAtTheNextCatalogueLoad) {
    Deliver({{"RarityPartsCounts_PROD1", R"({"Common": 80})"}});
    EXPECT_EQ(karts.UnlockParts().size(), 1u);
    EXPECT_EQ(karts.UnlockParts().at(E::KartRarity::Common), 80);
    EXPECT_EQ(data->KartsData().Get(E::KartId::SportKart1)->unlockPriceParts, 33);
    karts.UpdateCatalogKartStaticData({Kart("SportKart1", R"({"Rarity": "Common"})"), Kart("OffTrackKart1", R"({"Rarity": "Rare"})")});
    EXPECT_EQ(data->KartsData().Get(E::KartId::SportKart1)->unlockPriceParts, 80);
    EXPECT_EQ(data->KartsData().Get(E::KartId::OffTrackKart1)->unlockPriceParts, 33);
}

TEST_F(CatalogKartsTitleDataTest, VehicleStatsReplaceEachKartsRecordWholeAndAKartWithoutAnEntryIsReported) {
    Deliver({{"KartsVehicleStats_PROD1", R"({"SportKart1": {"speed": 9, "health": 120}})"}});
    const auto& stats = data->KartsData().Get(E::KartId::SportKart1)->vehicleStats;
    EXPECT_EQ(stats.speed, 9);
    EXPECT_EQ(stats.health, 120);
    EXPECT_EQ(stats.damage, 7);  // the record's default, not the authored value
    EXPECT_TRUE(logs->Contains("Unable to update kart OffTrackKart1 vehicle stats!!!"));
}

TEST_F(CatalogKartsTitleDataTest, AnEntryTheLastFetchDidNotDeliverOrThatDoesNotReadChangesNothing) {
    Deliver({{"RarityPartsCounts_PROD1", "[1, 2]"}, {"KartsVehicleStats_PROD1", "{\"SportKart1\": 5}"}});
    EXPECT_EQ(karts.UnlockParts().size(), 3u);
    EXPECT_EQ(data->KartsData().Get(E::KartId::SportKart1)->vehicleStats.speed, 2);
    EXPECT_TRUE(logs->Contains("RarityPartsCounts_PROD1 could not be read"));
    karts.OnGetTitleDataHandler(nullptr);
    EXPECT_TRUE(logs->Contains("TITLE DATA == NULL!!!"));
}

// ---- Driver suits -----------------------------------------------------------------------------

TEST(SkinBoxCustomDataTest, TheBoxTypeIsReadUnlessTheCustomDataNestsPastTheBound) {
    using Marvane::Contexts::DailyRewards::SkinBoxesSettingsObject;
    CatalogItem box;
    box.CustomData = R"({"boxType": "HardBundle2", "Extra": )" + std::string(63, '[') + std::string(63, ']') + "}";
    auto custom = SkinBoxesSettingsObject::GetSkinBoxCustomData(box);
    ASSERT_TRUE(custom.has_value());
    EXPECT_EQ(custom->boxType, E::ShopSpriteId::HardBundle2);
    box.CustomData = R"({"boxType": "HardBundle2", "Extra": )" + std::string(64, '[') + std::string(64, ']') + "}";
    EXPECT_FALSE(SkinBoxesSettingsObject::GetSkinBoxCustomData(box).has_value());
}

TEST(CatalogDriverTest, SuitsTakeTheirItemAndABadSuitIdIsSkippedWithoutEndingTheUpdate) {
    LogCapture logs;
    Model::StaticDatas::StaticData data;
    for (auto suit : {E::DriverSuit::Suit1, E::DriverSuit::Suit2, E::DriverSuit::Suit3}) {
        Marvane::StaticDatas::Drivers::DriverSuitStaticData record;
        record.suit = suit;
        data.driverStaticData.suits.push_back(record);
    }
    auto item = [](const std::string& id, const std::string& extra) {
        return AuthoredContent::Item(R"({"ItemId": ")" + id + R"(", "ItemClass": "DriverSuit", "DisplayName": "suit_)" + id +
                                     "\"" + extra + "}");
    };
    Core::Managers::CatalogDriverDataManager drivers;
    drivers.UseStaticData(&data);
    drivers.UpdateDriverStaticData({
        item("Suit2", R"(, "CustomData": "{\"Rarity\": \"Epic\", \"RewardForSeason\": 3}", "VirtualCurrencyPrices": {"HC": 150})"),
        item("Suit7", R"(, "VirtualCurrencyPrices": {"SC": 1})"),
        item("Suit3", R"(, "VirtualCurrencyPrices": {"SC": 900})"),
    });
    const auto& suits = data.DriverData().suits;
    EXPECT_EQ(suits[1].name, "suit_Suit2");
    EXPECT_EQ(suits[1].rarity, E::KartRarity::Epic);
    EXPECT_EQ(suits[1].RewardForSeason(), 3);
    EXPECT_EQ(suits[1].price.hardCurrency, 150);
    EXPECT_TRUE(suits[1].availableToPurchase);
    // Listed after the bad id, still updated.
    EXPECT_EQ(suits[2].price.softCurrency, 900);
    EXPECT_EQ(suits[2].rarity, E::KartRarity::Common);
    EXPECT_TRUE(logs.Contains("Suit7"));
    // Suit1 has no item.
    EXPECT_TRUE(logs.Contains("DriverItemStaticData: catalogItem is null!"));
    EXPECT_EQ(suits[0].name, "Name Here");

    drivers.UpdateDriverStaticData({item("Suit2", "")});
    EXPECT_FALSE(data.DriverData().suits[1].availableToPurchase);
}

TEST(DriverStaticDataTest, AValueThatNamesNoSuitFallsBackToSuit1) {
    LogCapture logs;
    Marvane::StaticDatas::Drivers::DriverStaticDataContainer drivers;
    drivers.suits.resize(2);
    drivers.suits[0].suit = E::DriverSuit::Suit1;
    drivers.suits[1].suit = E::DriverSuit::PredatorSkin;
    EXPECT_EQ(drivers.Get(static_cast<E::DriverSuit>(7)), &drivers.suits[0]);
    EXPECT_TRUE(logs.Contains("suit = 7 not defined in the Enum! Falling back to the default value."));
    EXPECT_EQ(drivers.Get(E::DriverSuit::PredatorSkin), &drivers.suits[1]);
    EXPECT_EQ(drivers.Get(E::DriverSuit::Suit3), nullptr);
    EXPECT_EQ(drivers.Get(E::DriverMove::Cheer), nullptr);
}

// ---- Item ids back to static records ---------------------------------------------------------

TEST(CatalogItemContentExtractorTest, KartAndSkinIdsNameRecordsBySkinIdNeverOutOfRange) {
    Model::StaticDatas::StaticData data;
    data.kartStaticData.karts = {KartRecord(E::KartId::SportKart1, {0, 3, 1})};
    struct Case {
        const char* id;
        bool kart;
        int skin;  // -1: none
    };
    const Case cases[] = {
        {"SportKart1", true, -1},          {"SportKart1_Skin1", true, 1},   {"SportKart1_Skin3", true, 3},
        {"SportKart1_Skin2", true, -1},    {"SportKart1_Skin99", true, -1}, {"SportKart1_SkinX", true, -1},
        {"BattleKart8_Skin1", false, -1},  {"Nothing_Skin1", false, -1},    {"SportKart1_Part", false, -1},
        {"SportKart1_Skin1_Old", false, -1}, {"", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const KartSkinStaticData* skin = reinterpret_cast<const KartSkinStaticData*>(&data);
        const KartStaticData* kart = Marvane::CatalogItemContentExtractor::CheckIfKart(c.id, skin, &data);
        EXPECT_EQ(kart != nullptr, c.kart);
        if (c.skin < 0) {
            EXPECT_EQ(skin, nullptr);
        } else {
            ASSERT_NE(skin, nullptr);
            EXPECT_EQ(skin->id, c.skin);
        }
    }
}

TEST(CatalogItemContentExtractorTest, SuitIdsAndSuitBundlesNameSuitRecords) {
    Model::StaticDatas::StaticData data;
    data.driverStaticData.suits.resize(2);
    data.driverStaticData.suits[0].suit = E::DriverSuit::Suit2;
    data.driverStaticData.suits[1].suit = E::DriverSuit::Suit3;
    using Marvane::CatalogItemContentExtractor;
    EXPECT_EQ(CatalogItemContentExtractor::CheckIfDriverSuit("Suit3", &data), &data.driverStaticData.suits[1]);
    EXPECT_EQ(CatalogItemContentExtractor::CheckIfDriverSuit("Suit1", &data), nullptr);
    EXPECT_EQ(CatalogItemContentExtractor::CheckIfDriverSuit(
                  AuthoredContent::Item(R"({"ItemId": "Box", "Bundle": {"BundledItems": ["SportKart1", "Suit3", "Suit2"]}})"), &data),
              &data.driverStaticData.suits[1]);
    EXPECT_EQ(CatalogItemContentExtractor::CheckIfDriverSuit(AuthoredContent::Item(R"({"ItemId": "Box", "Bundle": {}})"), &data),
              nullptr);
    EXPECT_EQ(CatalogItemContentExtractor::CheckIfDriverSuit(AuthoredContent::Item(R"({"ItemId": "Suit2"})"), &data), nullptr);
}

// ---- Granted content -------------------------------------------------------------------------

Marvane::DTO::PurchaseItemResult Granted(const std::string& itemsJson) {
    Marvane::DTO::PurchaseItemResult result;
    std::string error;
    JsonRecords::ReadText(R"({"Items": )" + itemsJson + "}", result, error);
    return result;
}

struct Reward {
    E::StoreItemContentType type;
    int quantity;
    std::optional<E::KartId> kart;
    bool operator==(const Reward&) const = default;
};

std::vector<Reward> Rewards(const std::vector<Marvane::RewardItemContent>& content) {
    std::vector<Reward> out;
    for (const auto& entry : content) out.push_back({entry.type, entry.quantity, entry.kartId});
    return out;
}

TEST(ContentConverterTest, TheExamplesOfPurchasesAndClaims) {
    LogCapture logs;
    using T = E::StoreItemContentType;
    auto parts = Granted(R"([{"ItemId": "SportKart1_Part", "ItemClass": "KartPart", "UsesIncrementedBy": 10}])");
    auto softBundle = AuthoredContent::Item(R"({"ItemId": "B", "Bundle": {"BundledVirtualCurrencies": {"SC": 500}}})");
    EXPECT_EQ(Rewards(Marvane::ContentConverter::GetContentFor(&parts, &softBundle)),
              (std::vector<Reward>{{T::Coins, 500, {}}, {T::KartParts, 10, E::KartId::SportKart1}}));

    auto coins = Granted(R"([{"ItemId": "C", "ItemClass": "Coins", "UsesIncrementedBy": 100}])");
    auto hardBundle = AuthoredContent::Item(R"({"ItemId": "B", "Bundle": {"BundledVirtualCurrencies": {"HC": 20, "SC": 9}}})");
    EXPECT_EQ(Rewards(Marvane::ContentConverter::GetContentFor(&coins, &hardBundle)),
              (std::vector<Reward>{{T::Keys, 20, {}}, {T::Coins, 100, {}}}));
    // Bundled coins join the first granted coins.
    EXPECT_EQ(Rewards(Marvane::ContentConverter::GetContentFor(&coins, &softBundle)), (std::vector<Reward>{{T::Coins, 600, {}}}));

    // A coin pack grants no instance, only its bundle's currency.
    Marvane::DTO::PurchaseItemResult nothing;
    auto pack = AuthoredContent::Item(R"({"ItemId": "SoftBundle1", "Bundle": {"BundledItems": [], "BundledVirtualCurrencies": {"SC": 1000}}})");
    EXPECT_EQ(Rewards(Marvane::ContentConverter::GetContentFor(&nothing, &pack)), (std::vector<Reward>{{T::Coins, 1000, {}}}));

    auto durable = Granted(R"([{"ItemId": "SportKart2", "ItemClass": "Kart"}, {"ItemId": "Suit2", "ItemClass": "DriverSuit"},
                               {"ItemId": "X", "ItemClass": ""}])");
    EXPECT_TRUE(Marvane::ContentConverter::GetContentFor(&durable, nullptr).empty());
    EXPECT_TRUE(logs.Lines(Engine::LogType::Error).empty());
}

TEST(ContentConverterTest, EachGrantKindAndItsFailures) {
    LogCapture logs;
    using T = E::StoreItemContentType;
    auto result = Granted(R"([
        {"ItemId": "battlekart2_Part", "ItemClass": "KartPart", "UsesIncrementedBy": 3},
        {"ItemId": "SportKart1_Part", "ItemClass": "KartPart"},
        {"ItemId": "Nothing_Part", "ItemClass": "KartPart", "UsesIncrementedBy": 2},
        {"ItemId": "K", "ItemClass": "Keys", "UsesIncrementedBy": 0},
        {"ItemId": "KartPartRare", "ItemClass": "KartPartTemplate", "UnitPrice": 150},
        {"ItemId": "KartSkinEpic", "ItemClass": "KartSkinTemplate", "UnitPrice": 0},
        {"ItemId": "SportKart3_Skin2", "ItemClass": "KartSkin", "ItemInstanceId": "i-7"}])");
    auto content = Marvane::ContentConverter::GetContentFor(&result, nullptr);
    EXPECT_EQ(Rewards(content), (std::vector<Reward>{{T::KartParts, 3, E::KartId::BattleKart2},
                                                     {T::Coins, 150, {}},
                                                     {T::KartSkin, 0, E::KartId::SportKart3}}));
    ASSERT_EQ(content.size(), 3u);
    EXPECT_FALSE(content[0].item.has_value());
    ASSERT_TRUE(content[2].item.has_value());
    EXPECT_EQ(content[2].item->ItemInstanceId, "i-7");
    EXPECT_TRUE(logs.Contains("item.UsesIncrementedBy is invalid: , id = SportKart1_Part"));
    EXPECT_TRUE(logs.Contains("item.UsesIncrementedBy is invalid: 0, id = K"));
    EXPECT_TRUE(logs.Contains("Failed to parse KartId from ItemId: Nothing_Part"));

    auto odd = AuthoredContent::Item(R"({"ItemId": "B", "Bundle": {"BundledVirtualCurrencies": {"XX": 5}}})");
    EXPECT_EQ(Marvane::ContentConverter::GetContentFor(&result, &odd).size(), 3u);
    EXPECT_TRUE(logs.Contains("Failed read a catalog virtual currency: "));

    EXPECT_TRUE(Marvane::ContentConverter::GetContentFor(nullptr, &odd).empty());
    EXPECT_TRUE(logs.Contains("result or result.Items is null"));
}

}  // namespace
}  // namespace MarvaneTest
