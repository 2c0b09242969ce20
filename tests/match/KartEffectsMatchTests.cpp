/*
 * Checks that a kart's effects and the follow camera are set up for a player and absent or off on
 * the matchmaking server. The server test lets a match run, looks for effects on the karts, then
 * calls the explosion effect and builds a camera by hand. The client tests start single player,
 * switch the nitro flames on through the effects controller and compare the camera's target,
 * preset and offset with the own kart.
 */
#include <gtest/gtest.h>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "karts/KartCameraContent.h"
#include "karts/KartCameraManager.h"
#include "karts/KartEffects.h"
#include "karts/KartEffectsController.h"
#include "karts/KartEffectsDataContainer.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraRig.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

class KartEffectsInMatch : public MatchFixture {};

TEST_F(KartEffectsInMatch, OnTheMatchServerKartsHaveNoEffectsAndPlayNothing) {
    MatchPeer& host = StartDedicatedHost({"p1"});
    host.mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    Use(host);
    JoinClient("p1", Roster(3));
    // Cleared before the karts spawn, so the check for no plays further down covers the spawn, the
    // time the match runs on and the explosion.
    Engine::AudioMixer::Clear();
    ASSERT_TRUE(RunUntilSpawned());
    Use(host);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    ASSERT_FALSE(host.karts.Karts().empty());
    // Gives the karts time to start an effect or a sound, which a look right after the spawn would
    // miss.
    Pump([] { return false; }, 1.0);
    for (const auto& ref : host.karts.Karts()) {
        TarnwellKartPhysics::Kart* kart = ref.Get();
        ASSERT_NE(kart, nullptr);
        SCOPED_TRACE(kart->gameObject()->name());
        EXPECT_EQ(kart->EffectsController, nullptr);
        EXPECT_EQ(kart->GetComponent<TarnwellKartPhysics::KartEffects>(), nullptr);
        EXPECT_EQ(kart->gameObject()->GetComponentInChildren<TarnwellKartPhysics::KartEffectsDataContainer>(true), nullptr);
    }
    // Called without a kart, so the silence here does not follow from the missing controllers
    // checked above.
    Marvane::KartEffectsController::SpawnExplosionVfx({});
    EXPECT_TRUE(Engine::AudioMixer::Plays().empty()) << Engine::AudioMixer::Plays().front().clip;
    Engine::GameObject* cameraObject = MakeObject("Main Camera");
    EXPECT_FALSE(TarnwellKartPhysics::KartCameraContent::Build(*cameraObject)->enabled()) << "the camera disables itself";
    Engine::Object::Destroy(cameraObject);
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
        // A controller can exist without flames, so nitro is switched on to see that it really
        // becomes active, and off again afterwards.
        kart->EffectsController->SetNitroState(true);
        EXPECT_TRUE(kart->EffectsController->IsNitroActive()) << "the flames were placed on the wheels";
        kart->EffectsController->SetNitroState(false);
    }
}

}  // namespace
}  // namespace MarvaneTest

namespace MarvaneTest {
namespace {

// The gameplay scene's camera on a headless client: the kart creator hands it the own kart, and
// it follows that kart with the Closer preset's offset.
TEST_F(KartEffectsInMatch, InSinglePlayerTheCameraFollowsTheOwnKartWithTheCloserOffset) {
    // Built before the match starts, so the camera is there when the kart creator hands over the
    // own kart.
    Engine::GameObject* cameraObject = MakeObject("Main Camera");
    TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraContent::Build(*cameraObject);
    MatchPeer& solo = StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal, Roster(2));
    TarnwellKartPhysics::Kart* mine = solo.karts.MyKart();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(camera->targetKart.Get(), mine);
    const auto& preset = camera->CurrentCameraConfig();
    EXPECT_EQ(preset.cameraType, Marvane::Enumerators::CameraViewType::Closer);
    // The camera sits above and behind the kart, hence the minus: a height of 3 and a distance of
    // 6 would give (0, 3, -6).
    Engine::Vector3 expected{0, preset.initialHeight, -preset.initialDist};
    // A kart without a static data record counts as a normal one; a big vehicle adds the extra
    // offset the camera holds for it.
    const auto* record = Model::StaticDatas::StaticDataLoader::Current()->KartsData().Get(mine->KartId);
    if (record != nullptr && record->isBigVehicle) expected = expected + camera->cameraVariationContainer.bigVehicleOffset;
    EXPECT_EQ(camera->FollowOffsetTarget(), expected);
    // The camera follows the kart's rotator, not the transform of the kart object.
    EXPECT_EQ(camera->FollowCamera()->follow.Get(), mine->rotator.Get());
    Engine::Object::Destroy(cameraObject);
}

}  // namespace
}  // namespace MarvaneTest
