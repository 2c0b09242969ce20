#include <gtest/gtest.h>

#include <string>

#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "karts/KartAudioDataContainer.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

class KartAudioInMatch : public MatchFixture {};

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
