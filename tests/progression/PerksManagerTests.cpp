/*
 * Tests how perk values and garage prices are read from the title-data entry Perks_PROD1 and
 * looked up afterwards. Deliver hands JSON text to the title-data service, whose refresh reaches
 * the perk service through the link made when the registry initialises both. The tests then query
 * the perk service directly, several of them also checking the log for missing, repeated or
 * unreadable data. The booster mapping is static and needs no fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "karts/Kart.h"
#include "progression/PerksManager.h"
#include "support/EngineFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

using Marvane::PowerupType;
using Perk = Marvane::Enumerators::Perk;

// The perk service listening to a title-data service, as the registry sets them up.
class PerksManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::TitleDataManager>(&titleData);
        registry->Add<Marvane::PerksManager>(&perks);
        // Both services must be registered by now, because no test connects them itself: the link
        // that carries a refresh to perks comes out of this call.
        registry->InitServices();
    }
    void TearDown() override {
        Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }
    // Refreshes with a map holding one entry. The map dies when this returns and the tests query
    // right after, so the data has to be taken in during the call.
    void Deliver(const std::string& perksEntry) {
        Marvane::TitleDataMap map = {{"Perks_PROD1", perksEntry}};
        titleData.Refresh(&map, true);
    }

    Marvane::TitleDataManager titleData;
    Marvane::PerksManager perks;
};

TEST_F(PerksManagerTest, ValuesAndPricesComeFromTheTitleDataAndAMissingPerkCountsAsOne) {
    EXPECT_EQ(perks.AssemblePriceSC(), 0);
    EXPECT_EQ(perks.UpgradePriceSC(), 0);
    // A perk may be given by name or by number: 3 is read as BountyHunter, hence its 7.
    Deliver(R"({"AssemblePriceSC": 12000, "UpgradePriceSC": 900,
                "PerksSettings": [{"Perk": "Ghost", "Value": 2.5}, {"Perk": 3, "Value": 7}]})");
    EXPECT_FLOAT_EQ(perks.GetValueForPerk(Perk::Ghost), 2.5f);
    EXPECT_FLOAT_EQ(perks.GetValueForPerk(Perk::BountyHunter), 7.0f);
    EXPECT_EQ(perks.AssemblePriceSC(), 12000);
    EXPECT_EQ(perks.UpgradePriceSC(), 900);
    EXPECT_FLOAT_EQ(perks.GetValueForPerk(Perk::Survivor), 1.0f);
    EXPECT_TRUE(logs->Contains("No settings for Survivor found. Returning default value - 1"));
}

TEST_F(PerksManagerTest, EachReadReplacesTheValuesAndMissingMembersReadAsNothing) {
    Deliver(R"({"AssemblePriceSC": 12000, "PerksSettings": [{"Perk": "Ghost", "Value": 2.5}]})");
    // The second entry has no AssemblePriceSC, so 12000 falls back to 0 instead of lingering. Of
    // the two Amped values the first, 1.5, is kept and the repeat is logged.
    Deliver(R"({"PerksSettings": [{"Perk": "Amped", "Value": 1.5}, {"Perk": "Amped", "Value": 9}]})");
    EXPECT_FLOAT_EQ(perks.GetValueForPerk(Perk::Amped), 1.5f);
    EXPECT_TRUE(logs->Contains("Perk Amped is listed twice"));
    logs->Clear();
    EXPECT_FLOAT_EQ(perks.GetValueForPerk(Perk::Ghost), 1.0f);
    EXPECT_TRUE(logs->Contains("No settings for Ghost found"));
    EXPECT_EQ(perks.AssemblePriceSC(), 0);
}

TEST_F(PerksManagerTest, DataWithoutTheEntryOrThatDoesNotReadChangesNothing) {
    Deliver(R"({"UpgradePriceSC": 800, "PerksSettings": [{"Perk": "Ghost", "Value": 2.5}]})");
    Marvane::TitleDataMap other = {{"settings_PROD1", "{}"}};
    titleData.Refresh(&other, true);
    // One unknown perk name rejects the entire entry, like text that is not JSON. These two are
    // logged as unreadable; the map without the entry is not, hence the count of 2.
    Deliver(R"({"PerksSettings": [{"Perk": "NoSuchPerk", "Value": 1}]})");
    Deliver("not json");
    EXPECT_FLOAT_EQ(perks.GetValueForPerk(Perk::Ghost), 2.5f);
    EXPECT_EQ(perks.UpgradePriceSC(), 800);
    EXPECT_EQ(logs->Count("Perks_PROD1 could not be read"), 2);
    perks.OnGetTitleData(nullptr);
    EXPECT_TRUE(logs->Contains("Title data is null"));
}

TEST_F(PerksManagerTest, AKartHasAPerkOnlyThroughItsMatchPlayer) {
    Deliver(R"({"PerksSettings": [{"Perk": "Scavenger", "Value": 10}]})");
    auto* kart = MakeObject("Kart")->AddComponent<TarnwellKartPhysics::Kart>();
    // A start value of -1 shows that a refusal writes 0 rather than leaving the output alone.
    float value = -1;
    EXPECT_FALSE(perks.TryCheckKartForPerk(nullptr, Perk::Scavenger, value));
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_FALSE(perks.TryCheckKartForPerk(kart, Perk::Scavenger, value));
    EXPECT_EQ(value, 0);

    Marvane::MatchPlayerData player;
    kart->PlayerData = &player;
    EXPECT_FALSE(perks.TryCheckKartForPerk(kart, Perk::Scavenger, value));
    player.KartPerks = {Perk::Scavenger, Perk::Survivor};
    EXPECT_TRUE(perks.TryCheckKartForPerk(kart, Perk::Scavenger, value));
    EXPECT_FLOAT_EQ(value, 10.0f);
    // Survivor has no settings, yet the player holds it: the answer is true with the default value
    // 1.
    EXPECT_TRUE(perks.TryCheckKartForPerk(kart, Perk::Survivor, value));
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST(PerksManagerBoosters, EachBoosterTypeHasItsPerk) {
    const std::pair<PowerupType, Perk> cases[] = {
        {PowerupType::Nitro, Perk::Ghost},          {PowerupType::RepairKit, Perk::None},
        {PowerupType::Invincibility, Perk::Shieldmaster}, {PowerupType::MonsterWheels, Perk::Monster},
        {PowerupType::Bloodlust, Perk::None},       {PowerupType::StatModifier, Perk::None},
        {PowerupType::SodaLauncher, Perk::None},    {PowerupType::None, Perk::None},
    };
    for (auto [type, perk] : cases) {
        EXPECT_EQ(Marvane::PerksManager::GetPerkForBoosterType(type), perk) << static_cast<int>(type);
    }
}

TEST_F(PerksManagerTest, TheAuthoredTitleDataGivesEveryPerkAValueAndTheGaragePrices) {
    std::ifstream in(std::string(MARVANE_SOURCE_DIR) + "/content/titledata/Perks_PROD1.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Deliver(text);
    EXPECT_EQ(perks.AssemblePriceSC(), 10000);
    EXPECT_EQ(perks.UpgradePriceSC(), 1000);
    // The returned values are ignored, since a default of 1 could not be told from an authored 1.
    // What counts is the log line that a lookup without settings writes.
    for (const auto& entry : Marvane::Enumerators::EnumValues<Perk>()) {
        if (entry.value != Perk::None) perks.GetValueForPerk(entry.value);
    }
    EXPECT_FALSE(logs->Contains("No settings for"));
}

}  // namespace
}  // namespace MarvaneTest
