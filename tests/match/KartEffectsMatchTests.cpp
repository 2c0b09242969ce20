#include <gtest/gtest.h>

#include "karts/Kart.h"
#include "karts/KartEffects.h"
#include "karts/KartEffectsController.h"
#include "karts/KartEffectsDataContainer.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkManager.h"
#include "platform/audio/AudioSource.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

class KartEffectsInMatch : public MatchFixture {};

TEST_F(KartEffectsInMatch, OnTheMatchServerKartsHaveNoEffectsAndPlayNothing) {
    MatchPeer& host = StartDedicatedHost({"p1"});
    host.mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    Use(host);
    JoinClient("p1", Roster(3));
    Engine::AudioMixer::Clear();
    ASSERT_TRUE(RunUntilSpawned());
    Use(host);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    ASSERT_FALSE(host.karts.Karts().empty());
    Pump([] { return false; }, 1.0);
    for (const auto& ref : host.karts.Karts()) {
        TarnwellKartPhysics::Kart* kart = ref.Get();
        ASSERT_NE(kart, nullptr);
        SCOPED_TRACE(kart->gameObject()->name());
        EXPECT_EQ(kart->EffectsController, nullptr);
        EXPECT_EQ(kart->GetComponent<TarnwellKartPhysics::KartEffects>(), nullptr);
        EXPECT_EQ(kart->gameObject()->GetComponentInChildren<TarnwellKartPhysics::KartEffectsDataContainer>(true), nullptr);
    }
    Marvane::KartEffectsController::SpawnExplosionVfx({});
    EXPECT_TRUE(Engine::AudioMixer::Plays().empty()) << Engine::AudioMixer::Plays().front().clip;
}

TEST_F(KartEffectsInMatch, AClientsKartsGetTheirEffectsSetUp) {
    MatchPeer& solo = StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal, Roster(2));
    ASSERT_FALSE(solo.karts.Karts().empty());
    for (const auto& ref : solo.karts.Karts()) {
        TarnwellKartPhysics::Kart* kart = ref.Get();
        ASSERT_NE(kart, nullptr);
        SCOPED_TRACE(kart->gameObject()->name());
        auto* effects = kart->GetComponent<TarnwellKartPhysics::KartEffects>();
        ASSERT_NE(effects, nullptr);
        EXPECT_TRUE(effects->enabled());
        EXPECT_NE(effects->DataContainer.Get(), nullptr);
        ASSERT_NE(kart->EffectsController, nullptr);
        kart->EffectsController->SetNitroState(true);
        EXPECT_TRUE(kart->EffectsController->IsNitroActive()) << "the flames were placed on the wheels";
        kart->EffectsController->SetNitroState(false);
    }
}

}  // namespace
}  // namespace MarvaneTest
