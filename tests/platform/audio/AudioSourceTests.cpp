/*
 * Checks playback time and loudness of audio sources on a simulated clock, without listening to
 * any sound. MakeSource gives a silent source with a clip of known length; the tests then play it,
 * move time or the listener settings, and read isPlaying, AudibleVolume or the plays that
 * AudioMixer recorded.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class AudioSourceTest : public MarvaneTest::EngineFixture {
protected:
    AudioSource* MakeSource(float clipLength) {
        auto clip = std::make_shared<AudioClip>(AudioClip{"beep", clipLength});
        GameObject* go = MakeObject("Sound");
        BuildScope scope;  // set the fields before Awake, as a template would
        auto* s = go->AddComponent<AudioSource>();
        s->clip = clip;
        // Off, so that the plays recorded are those the test starts itself.
        s->playOnAwake = false;
        return s;
    }
};

TEST_F(AudioSourceTest, ANonLoopingSourceStopsAfterItsLengthScaledByPitch) {
    AudioSource* s = MakeSource(1.0f);
    s->pitch = 2;
    s->Play();
    // At pitch 2 the one-second clip lasts 0.5 s: it still plays at 0.45 s and has ended at 0.55
    // s.
    Simulate(0.45, 0.05f);
    EXPECT_TRUE(s->isPlaying());
    Simulate(0.1, 0.05f);
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(AudioMixer::Plays().size(), 1u);
    EXPECT_EQ(AudioMixer::Plays()[0].clip, "beep");
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingAndPauseHoldsTheClock) {
    AudioSource* s = MakeSource(0.5f);
    s->loop = true;
    s->Play();
    // Two seconds are four rounds of the half-second clip, well past the point where a source
    // without looping stops.
    Simulate(2.0, 0.05f);
    EXPECT_TRUE(s->isPlaying());
    s->Pause();
    float at = s->time();
    Simulate(1.0, 0.05f);
    EXPECT_FLOAT_EQ(s->time(), at);
    EXPECT_FALSE(s->isPlaying());
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, CustomRolloffLastKeyIsTheAudibleRange) {
    AudioSource* s = MakeSource(10.0f);
    s->spatialBlend = 1;
    s->rolloffMode = AudioRolloffMode::Custom;
    // The curve falls in a straight line from 1 at distance 0 to 0 at 40, so the last key gives a
    // range of 40. At 20 the volume is 0.5, and at 60, beyond the last key, it stays 0.
    s->SetCustomCurve(AnimationCurve::Linear(0, 1, 40, 0));
    s->maxDistance = s->customRolloff().LastKeyTime();
    s->Play();
    AudioListener::SetPosition({0, 0, 0});
    struct Case {
        float distance;
        float expected;
    };
    for (Case c : {Case{0, 1}, Case{20, 0.5f}, Case{40, 0}, Case{60, 0}}) {
        s->transform()->SetPosition({c.distance, 0, 0});
        EXPECT_NEAR(s->AudibleVolume(), c.expected, 1e-4) << c.distance;
    }
    // Muted at distance 0, where the volume was 1 above, so the silence can only come from the
    // mute.
    s->mute = true;
    s->transform()->SetPosition({0, 0, 0});
    EXPECT_FLOAT_EQ(s->AudibleVolume(), 0);
}

TEST_F(AudioSourceTest, ListenerVolumeScalesEverythingAndDisableSilences) {
    AudioSource* s = MakeSource(10.0f);
    s->volume = 0.5f;
    s->Play();
    // The listener's volume multiplies the source's: 0 times 0.5 is silent, and 1 times 0.5 gives
    // 0.5 again without a new Play.
    AudioListener::SetVolume(0);
    EXPECT_FLOAT_EQ(s->AudibleVolume(), 0);
    AudioListener::SetVolume(1);
    EXPECT_FLOAT_EQ(s->AudibleVolume(), 0.5f);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsAreRecordedWithoutChangingTheClip) {
    AudioSource* s = MakeSource(1.0f);
    auto other = std::make_shared<AudioClip>(AudioClip{"boom", 0.2f});
    // Play is never called, so the single record must come from the one-shot, with its own volume
    // of 0.5.
    s->PlayOneShot(other, 0.5f);
    EXPECT_EQ(s->clip->name, "beep");
    ASSERT_EQ(AudioMixer::Plays().size(), 1u);
    EXPECT_TRUE(AudioMixer::Plays()[0].oneShot);
    EXPECT_FLOAT_EQ(AudioMixer::Plays()[0].volume, 0.5f);
}

}  // namespace
