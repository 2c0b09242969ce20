/*
 * Checks how a list of kill event types, a victim and a killer become a list of scored events. The
 * kill itself is worth a base value plus a share of the victim's victory points, other types have
 * fixed bonuses or none, and a perk of the killer raises each entry. The fixture sets up the title
 * data and perk services first, because the perk's value arrives through title data. The last test
 * follows the point settings that title data can override.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "backend/staticdata/GamePlayProcessStaticData.h"
#include "karts/Kart.h"
#include "progression/PerksManager.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using K = Marvane::KillEventTypeId;
using Entries = std::vector<Marvane::VictoryPointsForKillItem::Entry>;
using Model::StaticDatas::GamePlayProcess::GamePlayProcessStaticData;

// Two karts of a match with their players' records, the perk service with title-data values,
// and the gameplay points at their defaults.
class KillPointsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::TitleDataManager>(&titleData);
        registry->Add<Marvane::PerksManager>(&perks);
        // The services are initialised before the refresh, so they are in place when the perk
        // value 12.9 arrives.
        registry->InitServices();
        Marvane::TitleDataMap map = {{"Perks_PROD1", R"({"PerksSettings": [{"Perk": "BountyHunter", "Value": 12.9}]})"}};
        titleData.Refresh(&map, true);

        victim = MakeObject("Victim")->AddComponent<TarnwellKartPhysics::Kart>();
        killer = MakeObject("Killer")->AddComponent<TarnwellKartPhysics::Kart>();
        // The karts point at records owned by the fixture, so a test can change a record or detach
        // it between calls.
        victim->PlayerData = &victimData;
        killer->PlayerData = &killerData;
        // With the default share of 1 percent, 400 points add 4 to the base of 50, hence the 54 in
        // the tests below.
        victimData.PlayerStatistics.victoryPoints = 400;
    }
    // The registry holds pointers to members of this fixture, so it has to let go of them before
    // they are destroyed.
    void TearDown() override {
        Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    Entries Points(const std::vector<K>& types, bool includeKill) {
        return points.GetKillPoints(types, victim, killer, includeKill).Events();
    }

    Marvane::TitleDataManager titleData;
    Marvane::PerksManager perks;
    GamePlayProcessStaticData points;
    Marvane::MatchPlayerData victimData;
    Marvane::MatchPlayerData killerData;
    TarnwellKartPhysics::Kart* victim = nullptr;
    TarnwellKartPhysics::Kart* killer = nullptr;
};

TEST_F(KillPointsTest, TheWorkedExamples) {
    EXPECT_EQ(Points({}, true), (Entries{{K::Kill, 54}}));
    EXPECT_EQ(Points({K::RamKill, K::FirstBlood}, true), (Entries{{K::Kill, 54}, {K::RamKill, 100}, {K::FirstBlood, 50}}));
    // 54 + 100 + 50 = 204.
    EXPECT_EQ(points.GetKillPoints({K::RamKill, K::FirstBlood}, victim, killer, true).Total(), 204);
    EXPECT_EQ(Points({K::Shutdown}, false), (Entries{{K::Shutdown, 100}}));
    // A kill already listed keeps its place.
    EXPECT_EQ(Points({K::DoubleKill, K::Kill}, true), (Entries{{K::DoubleKill, 75}, {K::Kill, 54}}));
    // Types without a bonus still get an entry, worth 0, in the place where they were given.
    EXPECT_EQ(Points({K::KillingSpree, K::HeadHunting, K::None, K::Eliminated, K::LastVictim}, false),
              (Entries{{K::KillingSpree, 100}, {K::HeadHunting, 75}, {K::None, 0}, {K::Eliminated, 0}, {K::LastVictim, 0}}));
}

TEST_F(KillPointsTest, TheTheftPartRoundsHalvesToEven) {
    // 1 percent of 250 is 2.5, and 52.5 goes to 52; 350 gives 53.5, which goes to 54. 349 gives
    // 53.49, which is no half and rounds down to 53.
    for (auto [victoryPoints, kill] : {std::pair{250, 52}, std::pair{350, 54}, std::pair{349, 53}, std::pair{0, 50}}) {
        victimData.PlayerStatistics.victoryPoints = victoryPoints;
        EXPECT_EQ(Points({}, true), (Entries{{K::Kill, kill}})) << victoryPoints;
    }
    points.theftPointsPercent = 10;
    victimData.PlayerStatistics.victoryPoints = 45;
    EXPECT_EQ(Points({}, true), (Entries{{K::Kill, 54}}));  // 4.5 + 50 = 54.5 goes to 54
}

TEST_F(KillPointsTest, ABountyHunterKillerAddsItsValueCutToAWholeNumberToEveryEvent) {
    killerData.KartPerks = {Marvane::Enumerators::Perk::BountyHunter};
    // 12.9 is cut to 12, not rounded to 13: 54 + 12 = 66, 100 + 12 = 112, and the types worth 0
    // become 12.
    EXPECT_EQ(Points({K::RamKill, K::None, K::LastVictim}, true),
              (Entries{{K::Kill, 66}, {K::RamKill, 112}, {K::None, 12}, {K::LastVictim, 12}}));
    // The victim's perks do not count.
    killerData.KartPerks.clear();
    victimData.KartPerks = {Marvane::Enumerators::Perk::BountyHunter};
    EXPECT_EQ(Points({}, true), (Entries{{K::Kill, 54}}));
}

TEST_F(KillPointsTest, AVictimWithoutMatchDataGivesNoTheftPoints) {
    victim->PlayerData = nullptr;
    EXPECT_EQ(Points({}, true), (Entries{{K::Kill, 50}}));
    EXPECT_TRUE(logs->Contains("Victim data is null!!!"));
    // Cleared so that the second log check cannot pass on the first message.
    logs->Clear();
    // A null victim is scored like one without match data, and a null killer simply adds no perk.
    EXPECT_EQ(points.GetKillPoints({}, nullptr, nullptr, true).Events(), (Entries{{K::Kill, 50}}));
    EXPECT_TRUE(logs->Contains("Victim data is null!!!"));
}

TEST_F(KillPointsTest, AReceivedListWithAnUnknownOrRepeatedTypeIsCountedWithoutThrowing) {
    std::vector<K> received = {K::RamKill, static_cast<K>(10), K::RamKill, static_cast<K>(-1), K::FirstBlood, K::Kill, K::Kill};
    Entries entries;
    ASSERT_NO_THROW(entries = Points(received, true));
    // Repeats keep the place of their first occurrence. The second RamKill and the second Kill
    // make the two log lines; includeKill adds neither an entry nor a log line when a Kill is
    // already listed.
    EXPECT_EQ(entries, (Entries{{K::RamKill, 100}, {K::FirstBlood, 50}, {K::Kill, 54}}));
    EXPECT_EQ(logs->Count("Kill event type 10 is out of range; skipped"), 1);
    EXPECT_EQ(logs->Count("Kill event type -1 is out of range; skipped"), 1);
    EXPECT_EQ(logs->Count("is listed twice; counted once"), 2);
}

TEST_F(KillPointsTest, TheSettingsMemberOfTheTitleDataOverridesThePointsOnceTheRegistryIsUp) {
    // Before the registry reports every service initialised, title data is not applied.
    Marvane::TitleDataMap map = {{"settings_PROD1", R"({"GamePlayProcessStaticData": {"victoryPointsForKill": 70, "shutdownBonus": "120", "unknown": 1}})"}};
    titleData.SetContainsTitleDataKeys(&map);
    titleData.Refresh(&map, true);
    EXPECT_EQ(points.victoryPointsForKill, 50);
    Marvane::ServiceLocator::Initialized().Raise();
    titleData.Refresh(&map, true);
    EXPECT_EQ(points.victoryPointsForKill, 70);
    // A number given as the string "120" is still read, a member left out keeps its value (75
    // here), and an unknown member is logged without stopping the rest.
    EXPECT_EQ(points.shutdownBonus, 120);
    EXPECT_EQ(points.doubleKillBonus, 75);
    EXPECT_TRUE(logs->Contains("unknown"));
    // Disposing the registry stops the listening.
    Marvane::ServiceLocator::Disposing().Raise();
    map = {{"settings_PROD1", R"({"GamePlayProcessStaticData": {"victoryPointsForKill": 90}})"}};
    titleData.Refresh(&map, true);
    EXPECT_EQ(points.victoryPointsForKill, 70);
}

}  // namespace
}  // namespace MarvaneTest
