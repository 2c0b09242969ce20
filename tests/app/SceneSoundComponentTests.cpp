/*
 * Boots the core scene and drives the sound components that sit on scene objects: distance-gated
 * loops, UI clicks, collision markers and the volume tester. The SceneSounds tests move the audio
 * listener, flip the round or sound switch, run frames and then read the AudioSource underneath.
 * Smart sources stay silent until the round has started, so the playback tests start it first and
 * stop it again at the end. A second fixture boots with server arguments, where the smart source
 * disables itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CoreSceneFixture.h"
#include "app/sound/AudioVolumeTester.h"
#include "app/sound/ButtonClickSound.h"
#include "app/sound/SmartAudioSource.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundObject.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "platform/ui/Selectable.h"

using Marvane::SmartAudioSource;
using Marvane::SoundType;

namespace {

class SceneSounds : public SceneTest::CoreSceneFixture {
protected:
    void SetUp() override {
        CoreSceneFixture::SetUp();
        sound = Marvane::ServiceLocator::Get<Marvane::SoundManager>();
        gameplay = Marvane::ServiceLocator::Get<Marvane::GameplayManager>();
        ASSERT_TRUE(FramesUntil([&] { return sound->Settings() != nullptr; }));
        // Two seconds is longer than the 1.5 s or so that the pause test lets pass, so a loop that
        // wrongly kept running could not wrap round to a matching time.
        loop = std::make_shared<const Engine::AudioClip>(Engine::AudioClip{"engine_loop", 2});
    }

    // A looping source 20 m out at (20, 0, 0), optionally under a kart.
    SmartAudioSource* MakeSource(TarnwellKartPhysics::Kart* kart = nullptr, bool playOnEnable = false,
                                 SmartAudioSource::SpatialBlend blend = {}) {
        Engine::GameObject* go = Engine::GameObject::Create("EngineSound", kart ? kart->transform() : nullptr);
        go->transform()->SetPosition({20, 0, 0});
        Engine::BuildScope scope;  // fields are set before Awake, as a template would
        auto* audio = go->AddComponent<Engine::AudioSource>();
        audio->clip = loop;
        audio->loop = true;
        audio->playOnAwake = false;
        audio->maxDistance = 30;
        auto* smart = go->AddComponent<SmartAudioSource>();
        smart->playOnEnable = playOnEnable;
        smart->spatialBlend = blend;
        return smart;
    }
    TarnwellKartPhysics::Kart* MakeKart(bool mine) {
        auto* kart = Engine::GameObject::Create("Kart")->AddComponent<TarnwellKartPhysics::Kart>();
        // The flag is set before a source is made under the kart, because the source adjusts its
        // priority and distance while being built.
        kart->IsMyVehicle = mine;
        return kart;
    }

    Marvane::SoundManager* sound = nullptr;
    Marvane::GameplayManager* gameplay = nullptr;
    Engine::AudioClipRef loop;
};

TEST_F(SceneSounds, NothingPlaysBeforeTheRoundEvenInRange) {
    SmartAudioSource* smart = MakeSource(nullptr, true);
    Frames(3);
    EXPECT_FALSE(smart->Source()->isPlaying());
    // Explicit calls are refused too while the round is off; the empty mixer record covers the
    // loop and the one-shot together.
    smart->Play();
    smart->PlayOneShot(loop, 1);
    EXPECT_TRUE(Engine::AudioMixer::Plays().empty());
    gameplay->SetRoundStarted(true);
    Frame();
    EXPECT_TRUE(smart->Source()->isPlaying()) << "the per-frame test starts a loop in range";
    gameplay->SetRoundStarted(false);
}

TEST_F(SceneSounds, OutOfRangeALoopPausesAndResumesWhereItStopped) {
    SmartAudioSource* smart = MakeSource();
    gameplay->SetRoundStarted(true);
    Simulate(0.5);
    Engine::AudioSource* source = smart->Source();
    ASSERT_TRUE(source->isPlaying());
    const float at = source->time();
    Engine::AudioListener::SetPosition({-10, 0, 0});  // exactly the maximum distance away
    // The comparison is strict: from -10 to 20 is 30 m, equal to maxDistance, and that already
    // counts as too far.
    EXPECT_FALSE(smart->IsCloseEnough());
    Frame();
    EXPECT_TRUE(source->isPaused());
    Simulate(1);
    // The position may advance by one frame, 1/30 s, before the pause takes hold, but not by the
    // second simulated after it.
    EXPECT_NEAR(source->time(), at + 1.0f / 30, 0.05f);
    smart->Play();
    EXPECT_FALSE(source->isPlaying()) << "Play refuses out of range too";
    Engine::AudioListener::SetPosition({0, 0, 0});
    Frame();
    EXPECT_TRUE(source->isPlaying());
    // Starting over from zero would put the time near one frame, well below the half second
    // reached before the pause.
    EXPECT_GE(source->time(), at);
    gameplay->SetRoundStarted(false);
}

TEST_F(SceneSounds, AOneOffSourceIsNeverRestartedByTheRangeTest) {
    SmartAudioSource* smart = MakeSource();
    smart->Source()->loop = false;
    gameplay->SetRoundStarted(true);
    // Frames in range do nothing for a non-looping source; otherwise a finished one-off would
    // start again while the listener stood near.
    Frames(3);
    EXPECT_FALSE(smart->Source()->isPlaying());
    smart->Play();
    EXPECT_TRUE(smart->Source()->isPlaying());
    gameplay->SetRoundStarted(false);
}

TEST_F(SceneSounds, TheSoundSwitchMutesAndStopsTheRangeTest) {
    // Switched off before the source exists, so the mute has to be picked up while the source is
    // built, not from a later change.
    sound->SetSoundsState(false);
    SmartAudioSource* smart = MakeSource();
    EXPECT_TRUE(smart->Source()->mute);
    gameplay->SetRoundStarted(true);
    Frames(3);
    EXPECT_FALSE(smart->Source()->isPlaying());
    sound->SetSoundsState(true);
    EXPECT_FALSE(smart->Source()->mute) << "unmuted at once";
    Frame();
    EXPECT_TRUE(smart->Source()->isPlaying());
    gameplay->SetRoundStarted(false);
}

TEST_F(SceneSounds, OtherKartsSoundsMatterLessAndTheOwnKartsAsBefore) {
    SmartAudioSource* other = MakeSource(MakeKart(false));
    SmartAudioSource* own = MakeSource(MakeKart(true));
    SmartAudioSource* loose = MakeSource();
    // Another kart's source gets 100 added to the default 128, a larger number meaning less
    // important, and half its range: 30 becomes 15.
    EXPECT_EQ(other->Source()->priority, 228);
    EXPECT_FLOAT_EQ(other->Source()->maxDistance, 15);
    EXPECT_EQ(own->Source()->priority, 128);
    EXPECT_FLOAT_EQ(own->Source()->maxDistance, 30);
    EXPECT_EQ(loose->Kart(), nullptr);
    ASSERT_NE(own->Kart(), nullptr);
    EXPECT_TRUE(own->Kart()->IsMyVehicle);
}

TEST_F(SceneSounds, TheSpatialBlendFollowsTheDistanceBetweenItsEnds) {
    SmartAudioSource* smart = MakeSource(nullptr, false, {true, {0.2f, 1.0f}, {5, 25}});
    gameplay->SetRoundStarted(true);
    struct Case {
        float listenerX;
        float blend;
    };
    // Distances are 2, 15 and 29 m. Below 5 the blend stays at 0.2; 15 is halfway from 5 to 25, so
    // it is 0.2 + 0.5 * 0.8 = 0.6; past 25 it stays at 1. The three positions lie inside the 30 m
    // range.
    for (Case c : {Case{18, 0.2f}, Case{5, 0.6f}, Case{-9, 1.0f}}) {
        Engine::AudioListener::SetPosition({c.listenerX, 0, 0});
        Frame();
        EXPECT_NEAR(smart->Source()->spatialBlend, c.blend, 1e-3) << c.listenerX;
    }
    gameplay->SetRoundStarted(false);
}

TEST_F(SceneSounds, ButtonsAndTogglesClickThroughTheService) {
    auto* buttonObject = Engine::GameObject::Create("Button", nullptr, true);
    auto* button = buttonObject->AddComponent<Engine::UI::Button>();
    buttonObject->AddComponent<Marvane::ButtonClickSound>();
    auto* toggleObject = Engine::GameObject::Create("Toggle", nullptr, true);
    auto* toggle = toggleObject->AddComponent<Engine::UI::Toggle>();
    auto* custom = toggleObject->AddComponent<Marvane::ButtonClickSound>();
    custom->_useCustomSound = true;
    custom->_customSound = SoundType::ButtonClickFeatureLocked;
    Frame();
    auto live = [&](SoundType type) {
        int n = 0;
        for (auto& s : sound->LiveSources()) n += s->SoundType() == type && !s->Disposed;
        return n;
    };
    button->Press();
    button->Press();
    EXPECT_EQ(live(SoundType::ButtonClickDefault), 1) << "a second click cuts the first";
    toggle->SetIsOn(!toggle->isOn());
    toggle->SetIsOn(!toggle->isOn());
    EXPECT_EQ(live(SoundType::ButtonClickFeatureLocked), 1);
    ASSERT_FALSE(sound->LiveSources().empty());
    EXPECT_FLOAT_EQ(sound->LiveSources().front()->AudioSource()->volume, 0.6f) << "the row's volume";
}

TEST_F(SceneSounds, AWorldObjectCollidesWithAKartByDefault) {
    auto* marker = Engine::GameObject::Create("Crate")->AddComponent<Marvane::SoundObject>();
    EXPECT_EQ(marker->collisionSound, SoundType::KartCollision);
}

TEST_F(SceneSounds, TheVolumeTesterAppliesTheCurveAndMeasuresToTheOwnKart) {
    auto* kart = MakeKart(true);
    kart->transform()->SetPosition({0, 0, 3});
    Marvane::ServiceLocator::Get<Marvane::KartManager>()->SetMyKart(kart);
    auto* go = Engine::GameObject::Create("Tester");
    go->AddComponent<Engine::AudioSource>()->playOnAwake = false;
    auto* tester = go->AddComponent<AudioVolumeTester>();
    auto settings = std::make_shared<Marvane::SoundSettingsContainer>();
    // The last key, 55, is what the tester copies to maxDistance; the kart at z = 3 gives a
    // distance of 3 from the tester at the origin.
    settings->soundSettings.volumeOverDistance = Engine::AnimationCurve::Linear(0, 1, 55, 0);
    tester->settings = settings;
    Frame();
    EXPECT_FLOAT_EQ(go->GetComponent<Engine::AudioSource>()->maxDistance, 55);
    EXPECT_EQ(go->GetComponent<Engine::AudioSource>()->rolloffMode, Engine::AudioRolloffMode::Custom);
    EXPECT_FLOAT_EQ(tester->distanceToPlayer, 3);
}

// Derives straight from the scene fixture, so there is no wait for sound settings; the command
// line alone makes this a server.
class SceneSoundsOnTheMatchServer : public SceneTest::CoreSceneFixture {
protected:
    std::vector<std::string> CommandLine() const override { return {"marvane", "-server", "-batchmode", "-nographics"}; }
};

TEST_F(SceneSoundsOnTheMatchServer, SmartSourcesSwitchThemselvesOff) {
    Engine::GameObject* go = Engine::GameObject::Create("EngineSound");
    go->AddComponent<Engine::AudioSource>()->playOnAwake = false;
    auto* smart = go->AddComponent<SmartAudioSource>();
    EXPECT_FALSE(smart->enabled());
}

}  // namespace
