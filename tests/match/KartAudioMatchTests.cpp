#include <gtest/gtest.h>

#include <string>

#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "karts/KartAudioDataContainer.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkManager.h"
#include "platform/audio/AudioSource.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

class KartAudioInMatch : public MatchFixture {};

TEST_F(KartAudioInMatch, OnTheMatchServerKartsAreSilent) {
    MatchPeer& host = StartDedicatedHost({"p1"});
    host.mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    Use(host);
    JoinClient("p1", Roster(3));
    ASSERT_TRUE(RunUntilSpawned());
    Use(host);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    ASSERT_FALSE(host.karts.Karts().empty());
    for (const auto& ref : host.karts.Karts()) {
        TarnwellKartPhysics::Kart* kart = ref.Get();
        ASSERT_NE(kart, nullptr);
        auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>();
        ASSERT_NE(audio, nullptr);
        EXPECT_FALSE(audio->enabled()) << kart->gameObject()->name();
    }
}

TEST_F(KartAudioInMatch, AClientsKartsGetTheirAudioContainer) {
    MatchPeer& solo = StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal, Roster(2));
    ASSERT_FALSE(solo.karts.Karts().empty());
    for (const auto& ref : solo.karts.Karts()) {
        TarnwellKartPhysics::Kart* kart = ref.Get();
        ASSERT_NE(kart, nullptr);
        auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>();
        ASSERT_NE(audio, nullptr);
        EXPECT_TRUE(audio->enabled());
        EXPECT_NE(audio->DataContainer.Get(), nullptr) << kart->gameObject()->name();
    }
}

}  // namespace
}  // namespace MarvaneTest
