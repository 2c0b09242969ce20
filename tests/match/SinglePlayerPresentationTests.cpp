#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/sound/SmartAudioSource.h"
#include "app/sound/SoundManager.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "karts/KartAudioDataContainer.h"
#include "karts/KartCameraManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::SoundType;
using TarnwellKartPhysics::Kart;

// A headless client playing alone against bots, with the game's sound table and the gameplay
// scene's camera: what the mixer records and where the view goes.
class SinglePlayerPresentation : public MatchFixture {
protected:
    bool UsesSound() const override { return true; }
    bool UsesCamera() const override { return true; }
    void BeforeRoundStart(MatchPeer& solo) override {
        auto* brain = solo.camera->gameObject()->GetComponent<Engine::CameraRigBrain>();
        viewBeforeRound = brain != nullptr ? brain->LiveCamera() : nullptr;
    }

    MatchPeer& Start() {
        MatchPeer& solo = StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal, Roster(2));
        sound = solo.sound;
        mine = solo.karts.MyKart();
        EXPECT_NE(mine, nullptr);
        EXPECT_NE(sound->Settings(), nullptr);
        return solo;
    }
    // The last key of the sound table's volume curve: positional sounds beyond it are not heard.
    float HearingDistance() const { return sound->Settings()->volumeOverDistance.LastKeyTime(); }
    std::string ClipOf(SoundType type) const { return sound->GetAudioClip(type)->name; }
    static std::vector<Engine::AudioMixer::Play> PlaysOf(const std::string& clip) {
        std::vector<Engine::AudioMixer::Play> plays;
        for (const auto& play : Engine::AudioMixer::Plays())
            if (play.clip == clip) plays.push_back(play);
        return plays;
    }
    static Engine::AudioSource* EngineOf(Kart& kart) {
        auto* audio = kart.GetComponent<TarnwellKartPhysics::KartAudio>();
        auto* container = audio != nullptr ? audio->DataContainer.Get() : nullptr;
        return container != nullptr && container->engineSnd ? container->engineSnd->Source() : nullptr;
    }
    static float Distance(Kart& a, Kart& b) {
        return Engine::Vector3::Distance(a.transform()->position(), b.transform()->position());
    }
    std::vector<Kart*> Karts(MatchPeer& solo) {
        std::vector<Kart*> karts;
        for (const auto& ref : solo.karts.Karts())
            if (Kart* kart = ref.Get()) karts.push_back(kart);
        return karts;
    }

    Engine::VirtualCamera* viewBeforeRound = nullptr;
    Marvane::SoundManager* sound = nullptr;
    Kart* mine = nullptr;
};

TEST_F(SinglePlayerPresentation, TheEngineStartsWhenTheCountdownEndsForTheOwnKartAndTheKartsWithinHearing) {
    MatchPeer& solo = Start();
    ASSERT_NE(mine, nullptr);
    const std::string engineStart = ClipOf(SoundType::EngineStart);
    int expected = -1;
    bool startedEarly = false;
    solo.gameplay.OnRoundStartCountdownFinished.Subscribe([&] {
        startedEarly = !PlaysOf(engineStart).empty();
        // The own kart's start is flat; the others' are positional and need the own kart in range.
        expected = 1;
        for (Kart* kart : Karts(solo))
            if (kart != mine && Distance(*kart, *mine) <= HearingDistance()) ++expected;
    });
    ASSERT_TRUE(Pump([&] { return expected >= 0; }, Marvane::GameplayManager::ROUND_START_COUNTDOWN + 1.0f));
    EXPECT_FALSE(startedEarly) << "an engine started before the countdown ended";
    // Some karts of the match are beyond hearing, so the distance rule is what is counted.
    ASSERT_GT(expected, 1);
    ASSERT_LT(expected, static_cast<int>(Karts(solo).size()));
    Frames(2);
    const auto plays = PlaysOf(engineStart);
    EXPECT_EQ(static_cast<int>(plays.size()), expected);
    for (const auto& play : plays) EXPECT_FALSE(play.muted);
}

// Engine loops play for karts nearer the listener (the camera) than the hearing distance and
// pause beyond it; a kart that comes into range starts its loop, one that leaves adds nothing.
TEST_F(SinglePlayerPresentation, TheMixerPlaysTheEngineLoopsOfTheKartsWithinHearingOfTheCamera) {
    MatchPeer& solo = Start();
    ASSERT_NE(mine, nullptr);
    Pump([] { return false; }, 1.0);
    const float range = HearingDistance();
    std::map<std::string, int> heard;
    std::vector<Kart*> beyond;
    int inRange = 0;
    for (Kart* kart : Karts(solo)) {
        Engine::AudioSource* engine = EngineOf(*kart);
        ASSERT_NE(engine, nullptr) << kart->gameObject()->name();
        ASSERT_NE(engine->clip, nullptr) << kart->gameObject()->name();
        const float distance = Engine::Vector3::Distance(engine->transform()->position(), Engine::AudioListener::Position());
        // Karts on the very edge are left out: a metre of suspension travel is not the point.
        if (std::fabs(distance - range) < 3.0f) continue;
        SCOPED_TRACE(kart->gameObject()->name() + " at " + std::to_string(distance) + " m");
        EXPECT_EQ(engine->isPlaying(), distance < range);
        if (distance < range) {
            ++inRange;
            ++heard[engine->clip->name];
        } else {
            beyond.push_back(kart);
        }
    }
    ASSERT_GT(inRange, 1);
    ASSERT_FALSE(beyond.empty());
    for (const auto& [clip, karts] : heard) {
        int unmuted = 0;
        for (const auto& play : PlaysOf(clip)) unmuted += !play.muted && !play.oneShot;
        EXPECT_GE(unmuted, karts) << clip;
    }

    Kart* far = beyond.front();
    Engine::AudioSource* engine = EngineOf(*far);
    const Engine::Vector3 away = far->rb->position();
    Engine::AudioMixer::Clear();
    far->rb->SetPosition(mine->rb->position() + mine->rotator->right() * 15.0f);
    far->rb->SetVelocity({});
    Frames(3);
    EXPECT_TRUE(engine->isPlaying());
    const auto came = PlaysOf(engine->clip->name);
    ASSERT_EQ(came.size(), 1u) << "only the kart that came into range starts its loop";
    EXPECT_FALSE(came.front().muted);
    EXPECT_EQ(Engine::AudioMixer::Plays().size(), 1u) << Engine::AudioMixer::Plays().back().clip;

    Engine::AudioMixer::Clear();
    far->rb->SetPosition(away);
    far->rb->SetVelocity({});
    Frames(3);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(PlaysOf(engine->clip->name).empty());
}

// A ram needs an impact of 13 m/s or more, so its level is always the capped 1, over 1.5: times
// the table volume and nearly flat on the own kart, fully positional on another.
TEST_F(SinglePlayerPresentation, ARamPlaysTheKartCollisionAtTheRammerWithTheCappedVolume) {
    MatchPeer& solo = Start();
    ASSERT_NE(mine, nullptr);
    std::vector<Kart*> bots;
    for (Kart* kart : Karts(solo))
        if (kart != mine) bots.push_back(kart);
    std::sort(bots.begin(), bots.end(), [&](Kart* a, Kart* b) { return Distance(*a, *mine) < Distance(*b, *mine); });
    ASSERT_GE(bots.size(), 2u);
    ASSERT_TRUE(Pump([&] { return mine->VehicleStatus.IsDefault() && bots[0]->VehicleStatus.IsDefault() &&
                                  bots[1]->VehicleStatus.IsDefault(); },
                     10.0))
        << "the spawn protection did not end";
    const Marvane::SoundSettings& settings = *sound->Settings();
    const auto row = std::find_if(settings.sounds.begin(), settings.sounds.end(),
                                  [](const Marvane::SoundSettingsItem& item) { return item.soundType == SoundType::KartCollision; });
    ASSERT_NE(row, settings.sounds.end());
    const std::string clip = ClipOf(SoundType::KartCollision);

    struct Case {
        const char* what;
        Kart* rammer;
        Kart* target;
        float volume;
        float spatialBlend;
    } cases[] = {
        {"the own kart rams a bot", mine, bots[0], row->volume / 1.5f, settings.spatialBlendHighPriority},
        {"a bot rams the own kart", bots[1], mine, 1.0f / 1.5f, row->spatialBlend},
    };
    // Each ram runs on the own kart's spawn point, which is open ground, along its heading.
    const Engine::Vector3 spot = mine->rb->position();
    const Engine::Quaternion heading = mine->rotator->rotation();
    const Engine::Vector3 ahead = mine->rotator->forward();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.rammer->rb->SetPosition(spot);
        c.rammer->rotator->SetRotation(heading);
        c.target->rb->SetPosition(spot + ahead * 8.0f);
        c.target->rb->SetVelocity({});
        int rams = 0;
        float impact = 0;
        Engine::Vector3 at;
        const auto token = c.rammer->OnKartCollision.Subscribe([&](Engine::Vector3 v) {
            ++rams;
            impact = v.Magnitude();
            at = c.rammer->transform()->position();
        });
        Engine::AudioMixer::Clear();
        // Full throttle, so a kart left parked is not braked by its parking drag.
        c.rammer->SetAccel(1);
        for (int frame = 0; frame < 30 && rams == 0; ++frame) {
            c.rammer->rb->SetVelocity(ahead * 25.0f);
            Frame(kStep);
        }
        c.rammer->OnKartCollision.Unsubscribe(token);
        c.rammer->SetAccel(0);
        c.rammer->rb->SetVelocity({});
        ASSERT_EQ(rams, 1);
        ASSERT_GE(impact, 13.0f);
        Frame(kStep);
        const auto plays = PlaysOf(clip);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_NEAR(plays.front().volume, c.volume, 1e-4f);
        EXPECT_FALSE(plays.front().muted);
        const Marvane::SoundSource* played = nullptr;
        for (const auto& live : sound->LiveSources())
            if (live->SoundType() == SoundType::KartCollision) played = live.get();
        ASSERT_NE(played, nullptr);
        EXPECT_LT(Engine::Vector3::Distance(played->AudioSource()->transform()->position(), at), 0.01f);
        EXPECT_FLOAT_EQ(played->AudioSource()->spatialBlend, c.spatialBlend);
        Frames(10);
    }
}

// The map view is the view until the round starts; then the follow camera takes over and sits
// behind the own kart at the Closer preset's offset, in the kart's heading, looking at it.
TEST_F(SinglePlayerPresentation, TheFollowCameraTakesOverFromTheMapViewAtRoundStart) {
    MatchPeer& solo = Start();
    ASSERT_NE(mine, nullptr);
    TarnwellKartPhysics::KartCameraManager* camera = solo.camera.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(viewBeforeRound, camera->mapViewCamera.Get());
    Frame(kStep);
    auto* brain = camera->gameObject()->GetComponent<Engine::CameraRigBrain>();
    EXPECT_EQ(brain->LiveCamera(), camera->FollowCamera());
    EXPECT_FALSE(camera->mapViewCamera->gameObject()->activeSelf());
    EXPECT_EQ(camera->FollowCamera()->follow.Get(), mine->rotator.Get());
    EXPECT_EQ(camera->CurrentCameraConfig().cameraType, Marvane::Enumerators::CameraViewType::Closer);

    // The own kart stands at its spawn point; the damped view settles.
    Pump([] { return false; }, 3.0);
    const Engine::Vector3 forward = mine->rotator->forward();
    const float heading = std::atan2(forward.x, forward.z) * Engine::Mathf::Rad2Deg;
    const Engine::Vector3 expected =
        mine->rotator->position() + Engine::Quaternion::Euler(0, heading, 0) * camera->FollowOffsetTarget();
    const Engine::Vector3 view = camera->transform()->position();
    EXPECT_LT(Engine::Vector3::Distance(view, expected), 0.05f) << "the view is not at the Closer offset behind the kart";
    const Engine::Vector3 toKart = (mine->rotator->position() - view).Normalized();
    EXPECT_GT(Engine::Vector3::Dot(camera->transform()->forward(), toKart), 0.9f) << "the view does not look at the kart";
    EXPECT_LT(Engine::Vector3::Distance(Engine::AudioListener::Position(), view), 0.05f) << "the ear is not at the view";
}

}  // namespace
}  // namespace MarvaneTest
