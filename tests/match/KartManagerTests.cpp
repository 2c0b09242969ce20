#include <gtest/gtest.h>

#include "match/KartManager.h"
#include "netsession/MatchmakingHelper.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

class KartManagerTest : public EngineFixture {};

TEST_F(KartManagerTest, AFreshServiceHasNoKartsAndItsRosterGoesWithTheMatch) {
    Marvane::KartManager karts;
    EXPECT_EQ(karts.MyKart(), nullptr);
    EXPECT_TRUE(karts.Karts().empty());
    EXPECT_EQ(karts.MatchmakingHelper(), nullptr);
    karts.Init();
    ASSERT_NE(karts.MatchmakingHelper(), nullptr);
    EXPECT_FALSE(karts.MatchmakingHelper()->BotNames().empty()) << "the bot names come from the static data";

    std::vector<Marvane::KartManager::Kart*> added, spawned;
    int disposed = 0;
    karts.OnKartAdded.Subscribe([&](Marvane::KartManager::Kart* kart) { added.push_back(kart); });
    karts.OnMyKartSpawned.Subscribe([&](Marvane::KartManager::Kart* kart) { spawned.push_back(kart); });
    karts.OnDispose.Subscribe([&](Marvane::KartManager&) { ++disposed; });
    auto* kart = MakeObject("Kart")->AddComponent<TarnwellKartPhysics::Kart>();
    karts.AddKart(kart);
    karts.SetMyKart(kart);
    EXPECT_EQ(added, std::vector<Marvane::KartManager::Kart*>{kart});
    EXPECT_EQ(spawned, std::vector<Marvane::KartManager::Kart*>{kart});
    karts.MatchmakingHelper()->ExpectedBots = "A_3_0_1";

    karts.Dispose();
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(karts.MyKart(), nullptr);
    EXPECT_TRUE(karts.Karts().empty());
    EXPECT_TRUE(karts.MatchmakingHelper()->ExpectedBots.empty());
}

}  // namespace
}  // namespace MarvaneTest
