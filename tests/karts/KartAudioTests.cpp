/*
 * Checks how a kart's readings turn into sound: engine load, rolling noise, collisions, smoke,
 * boost and muting. SetUp registers the services, delivers a sound table as an asset and waits
 * until the sound service has loaded it. AudioKart then builds a kart whose vehicle code is
 * switched off, so the speed, air and surface values a test writes stay as written. After some
 * frames the tests read either the kart's looping sources directly or the mixer's record of plays,
 * which they clear first when earlier sounds would blur the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KartTestSupport.h"
#include "app/ServiceLocator.h"
#include "app/sound/SmartAudioSource.h"
#include "app/sound/SoundObject.h"
#include "app/sound/SoundManager.h"
#include "karts/GroundSurface.h"
#include "karts/KartAudio.h"
#include "karts/KartAudioDataContainer.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/AssetDelivery.h"
#include "support/TestAppRoot.h"

namespace KartTest {
namespace {

using Marvane::SoundType;
using TarnwellKartPhysics::GroundSurfaceType;
using TarnwellKartPhysics::KartAudio;
using TarnwellKartPhysics::KartAudioDataContainer;

// The tests recognise a sound by this name, so each clip in the table below has its own.
Engine::AudioClipRef Clip(const char* name, float length = 1) {
    return std::make_shared<const Engine::AudioClip>(Engine::AudioClip{name, length});
}

// A sound table with a clip for every kind the kart plays; the collision rows have volume 0.9.
std::shared_ptr<Marvane::SoundSettingsContainer> AudioSettings() {
    auto container = std::make_shared<Marvane::SoundSettingsContainer>();
    Marvane::SoundSettings& s = container->soundSettings;
    s.sportEngineLoop = Clip("sport_loop", 2);
    s.offroadEngineLoop = Clip("offroad_loop", 2);
    s.battleEngineLoop = Clip("battle_loop", 2);
    // DestroyingWood has no row here, and the obstacle test relies on that to reach the
    // missing-sound error.
    s.sounds = {
        {SoundType::EngineStart, Clip("engine_start"), 1, 1},
        {SoundType::EngineStopped, Clip("engine_stop"), 1, 1},
        {SoundType::KartCollision, Clip("crash"), 0.9f, 1},
        {SoundType::ObstacleCollision, Clip("thud"), 0.9f, 1},
        {SoundType::BrokenEngine, Clip("broken"), 1, 1},
        {SoundType::KartOnFire, Clip("fire"), 1, 1},
        {SoundType::DrivingOnAsphalt, Clip("asphalt"), 1, 1},
        {SoundType::DrivingOnGround, Clip("ground"), 1, 1},
        {SoundType::DrivingOnMud, Clip("mud"), 1, 1},
        {SoundType::DrivingOnSand, Clip("sand"), 1, 1},
    };
    // Falls in a straight line from full volume at distance 0 to silence at 60, so 30 gives 0.5.
    s.volumeOverDistance = Engine::AnimationCurve::Linear(0, 1, 60, 0);
    return container;
}

// A kart of the template with its audio set up as the kart creator does, the vehicle itself
// switched off so that the test writes its speed, air and surface readings.
class KartAudioTest : public KartFixture {
protected:
    void SetUp() override {
        KartFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::GameplayManager>(&gameplay);
        Marvane::GameplaySettings settings;
        // The smoke test's health values lie on and around these two limits.
        settings.mediumHealthThreshold = 60;
        settings.lowHealthThreshold = 30;
        gameplay.SetSettings(settings);
        MakeObject("App")->AddComponent<MarvaneTest::TestAppRoot>();  // hosts the service's next-frame starts
        // The asset must be in place before the sound service is initialised, which then needs
        // some frames to load it.
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Client", AudioSettings());
        sound = Engine::GameObject::Create("Sound")->AddComponent<Marvane::SoundManager>();
        registry->Add<Marvane::SoundManager>(sound);
        sound->Init();
        ASSERT_TRUE(FramesUntil([&] { return sound->Settings() != nullptr; }));
        // A kart created before the round starts is silent, so the round is already running for
        // the tests. The countdown test switches it off again.
        gameplay.SetRoundStarted(true);
    }
    void TearDown() override {
        gameplay.SetRoundStarted(false);
        // The registry holds a pointer to this fixture's gameplay member, so it is emptied before
        // the fixture goes away.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        KartFixture::TearDown();
    }
    // The condition is checked before each frame and once more at the end, so one that comes true
    // in the last frame still counts. It is called repeatedly and should therefore change nothing.
    template <typename Fn>
    bool FramesUntil(Fn&& done, int max = 100) {
        for (int i = 0; i < max && !done(); ++i) Frame(kStep);
        return done();
    }

    // Everything Init may need, including the health and the container, is set before it is
    // called. Without a container the audio is initialised with none, which the last test uses.
    KartAudio* AudioKart(bool mine = false, bool withContainer = true) {
        Kart* kart = SpawnKart({0, 1, 0});
        kart->IsMyVehicle = mine;
        kart->maxSpeed = 30;
        kart->grounded = true;
        // With the vehicle enabled, its own update could overwrite the grounded flag and speeds
        // that the tests write.
        kart->SetEnabled(false);
        kart->Health = std::make_unique<Marvane::KartHealth>(kart, 100);
        auto* audio = kart->GetComponent<KartAudio>();
        if (withContainer) audio->DataContainer = kart->gameObject()->GetComponentInChildren<KartAudioDataContainer>(true);
        audio->Init(kart);
        return audio;
    }
    static Engine::AudioSource* Source(const Engine::Ref<Marvane::SmartAudioSource>& smart) { return smart->Source(); }
    // Inside the fixture this hides the free Clip function that makes clips. A source without a
    // clip gives an empty name, so comparisons need no null check.
    static std::string Clip(Engine::AudioSource* source) { return source->clip ? source->clip->name : ""; }
    // Goes through the whole record and keeps the last match. Null means the clip has not been
    // played since the record was last cleared.
    const Engine::AudioMixer::Play* LastPlay(const std::string& clip) const {
        const Engine::AudioMixer::Play* last = nullptr;
        for (const auto& play : Engine::AudioMixer::Plays())
            if (play.clip == clip) last = &play;
        return last;
    }

    Marvane::GameplayManager gameplay;
    Marvane::SoundManager* sound = nullptr;
};

TEST_F(KartAudioTest, TheEngineLoadAddsSpeedUnderTheAirFactorBoostReserveAndBurnout) {
    KartAudio* audio = AudioKart();
    Kart* kart = audio->theKart.Get();
    // 15 of a top speed of 30 gives a speed share of 0.5.
    kart->localVel = {0, 0, 15};  // half the top speed
    kart->boostReserve = 2;
    kart->grounded = false;
    Simulate(2.0, kStep);
    EXPECT_NEAR(audio->airPitchFactor, 0.8f, 1e-3f);
    // The air factor scales only the speed share: 0.5 x 0.8 = 0.4, and the boost reserve adds 2 x
    // 0.1, for a load of 0.6.
    EXPECT_NEAR(audio->EnginePitch(), 0.5f * 0.8f + 2 * 0.1f, 1e-3f);
    // Volume starts at 0.5 and gains half the load, so 0.6 gives 0.8.
    EXPECT_NEAR(Source(audio->DataContainer->engineSnd)->volume, 0.5f + 0.6f * 0.5f, 1e-3f);

    kart->burnout = true;
    Frame(kStep);
    EXPECT_FLOAT_EQ(audio->EnginePitch(), 1.0f) << "a burnout saturates the load";
    // The load jumps to 1 within a frame, while the source's pitch is given a second to arrive at
    // 1.5.
    Simulate(1.0, kStep);
    EXPECT_NEAR(Source(audio->DataContainer->engineSnd)->pitch, 1.5f, 1e-3f);
}

TEST_F(KartAudioTest, AProxyFollowsTheReplicatedLoadOnly) {
    KartAudio* audio = AudioKart();
    Kart* kart = audio->theKart.Get();
    // For a kart that is not the owner's, full speed and burnout would both push the load to 1 if
    // they were read. It stays at the 0.3 that was set, and the volume follows as 0.5 + 0.3 x 0.5
    // = 0.65.
    kart->IsOwner = false;
    kart->localVel = {0, 0, 30};
    kart->burnout = true;
    audio->SetEnginePitch(0.3f);
    Simulate(0.5, kStep);
    EXPECT_FLOAT_EQ(audio->EnginePitch(), 0.3f);
    EXPECT_NEAR(Source(audio->DataContainer->engineSnd)->volume, 0.65f, 1e-4f);
}

TEST_F(KartAudioTest, TheAirFactorDecaysToItsFloorAndComesBackOnTouchingDown) {
    KartAudio* audio = AudioKart();
    Kart* kart = audio->theKart.Get();
    kart->grounded = false;
    Simulate(2.0, kStep);
    EXPECT_NEAR(audio->airPitchFactor, 0.8f, 1e-3f);
    // Two seconds took 0.2 off the factor. At that rate eight seconds in the air would leave 0.2,
    // but it stops at 0.5.
    Simulate(6.0, kStep);
    EXPECT_FLOAT_EQ(audio->airPitchFactor, 0.5f);
    kart->grounded = true;
    // Recovery is not gradual: one frame on the ground restores the full factor.
    Frame(kStep);
    EXPECT_FLOAT_EQ(audio->airPitchFactor, 1.0f);
}

TEST_F(KartAudioTest, TheRollingSoundStartsAtTenKmhAndChangesClipAtMostOncePerSecond) {
    KartAudio* audio = AudioKart();
    Kart* kart = audio->theKart.Get();
    // Builds a surface that carries nothing but its type, which is what decides the rolling clip.
    auto surface = [](GroundSurfaceType type) {
        auto* s = Engine::GameObject::Create("Surface")->AddComponent<TarnwellKartPhysics::GroundSurface>();
        s->props = std::make_shared<TarnwellKartPhysics::GroundSurfacePreset>();
        s->props->type = type;
        return s;
    };
    auto* asphalt = surface(GroundSurfaceType::DefaultRoad);
    auto* sand = surface(GroundSurfaceType::Sand);
    Engine::AudioSource* rolling = Source(audio->DataContainer->surfaceSource);
    kart->wheels[0]->SetSurface(asphalt);

    // Speeds are written as km/h divided by 6, so 1.5 stands for 9 km/h and about 1.67 for the 10
    // km/h at which the sound begins.
    kart->velMag = 9.0f / 6.0f;
    Frames(5, kStep);
    EXPECT_FALSE(rolling->isPlaying()) << "no rolling sound below 10 km/h";
    kart->velMag = 10.0f / 6.0f;
    Frame(kStep);
    ASSERT_TRUE(rolling->isPlaying());
    EXPECT_EQ(Clip(rolling), "asphalt");

    // Stopping is not subject to the hold-off: one frame below the limit silences the source.
    kart->velMag = 9.0f / 6.0f;
    Frame(kStep);
    EXPECT_FALSE(rolling->isPlaying());
    kart->velMag = 10.0f / 6.0f;
    // Half a second after the first start the speed is high enough but the one-second hold-off
    // still blocks. The 0.6 s that follow bring the total to about 1.1 s and the sound returns.
    Simulate(0.5, kStep);
    EXPECT_FALSE(rolling->isPlaying()) << "the hold-off of the last start has not run out";
    Simulate(0.6, kStep);
    EXPECT_TRUE(rolling->isPlaying());

    // Lets the hold-off of that restart run out, so the change to sand can take effect in a single
    // frame.
    Simulate(1.1, kStep);
    kart->wheels[0]->SetSurface(sand);
    Frame(kStep);
    EXPECT_EQ(Clip(rolling), "sand") << "asphalt to sand restarts it at once";
    // The change to sand started a new hold-off. At 0.5 s the old clip still plays, and at 1.1 s
    // the new surface is heard.
    kart->wheels[0]->SetSurface(asphalt);
    Simulate(0.5, kStep);
    EXPECT_EQ(Clip(rolling), "sand") << "not again for 1 s";
    Simulate(0.6, kStep);
    EXPECT_EQ(Clip(rolling), "asphalt");
}

// The volume is a tenth of the impact speed, at most 1, divided by 1.5: an impact of 8 gives about
// 0.53, and 30 is capped and gives about 0.67. For the player's own kart the table row's volume of
// 0.9 is multiplied in, which makes 0.48 and 0.6.
TEST_F(KartAudioTest, CollisionVolumesGrowWithImpactSpeedUpToTheCap) {
    struct Case {
        bool mine;
        float impact;
        float volume;
    } cases[] = {
        {false, 8, 0.8f / 1.5f},
        {false, 30, 1.0f / 1.5f},
        {true, 8, 0.8f / 1.5f * 0.9f},
        {true, 30, 1.0f / 1.5f * 0.9f},
    };
    for (const Case& c : cases) {
        KartAudio* audio = AudioKart(c.mine);
        // Cleared after the kart is built, so sounds made during its setup are not taken for the
        // collision.
        Engine::AudioMixer::Clear();
        audio->theKart->OnKartCollision(Engine::Vector3{0, 0, c.impact});
        Frame(kStep);  // the service starts its sources on the next frame
        const auto* play = LastPlay("crash");
        ASSERT_NE(play, nullptr) << c.mine << " " << c.impact;
        EXPECT_NEAR(play->volume, c.volume, 1e-4f) << c.mine << " " << c.impact;
        // The next case spawns its kart at the same spot, so this one is removed and given a frame
        // to go.
        Engine::Object::Destroy(audio->theKart->gameObject());
        Frame(kStep);
    }
}

// An obstacle names its collision kind with a sound marker, else it is an obstacle collision; a
// kind the sound table has no row for is not heard, the service names it, and the own kart's
// volume reads no row that is not there.
TEST_F(KartAudioTest, AnObstacleIsHeardAsTheKindItsMarkerNames) {
    struct Case {
        const char* obstacle;
        bool marked;
        SoundType kind;
        const char* clip;  // none: nothing is heard
    } cases[] = {
        {"unmarked", false, SoundType::ObstacleCollision, "thud"},
        {"marked as a kart", true, SoundType::KartCollision, "crash"},
        {"marked with a kind without a row", true, SoundType::DestroyingWood, nullptr},
    };
    // Both kinds of kart run through all the obstacles because only the own kart's volume reads
    // the table row, which the last obstacle does not have.
    for (bool mine : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.obstacle) + (mine ? ", own kart" : ", another kart"));
            KartAudio* audio = AudioKart(mine);
            Engine::GameObject* obstacle = MakeObject("Obstacle");
            // The marker is optional, and without it the audio falls back to the obstacle
            // collision kind.
            if (c.marked) obstacle->AddComponent<Marvane::SoundObject>()->collisionSound = c.kind;
            logs->Clear();
            Engine::AudioMixer::Clear();
            audio->theKart->OnObstacleCollision(Engine::Vector3{0, 0, 8}, obstacle);
            Frame(kStep);
            if (c.clip != nullptr) {
                // Exactly one play also rules out that the fallback sound is heard on top of the
                // marked one.
                ASSERT_EQ(Engine::AudioMixer::Plays().size(), 1u);
                EXPECT_EQ(Engine::AudioMixer::Plays().front().clip, c.clip);
                EXPECT_NEAR(Engine::AudioMixer::Plays().front().volume, 0.8f / 1.5f * (mine ? 0.9f : 1.0f), 1e-4f);
            } else {
                // The message after the check is built only when the check fails, so front() is
                // not called on an empty list.
                EXPECT_TRUE(Engine::AudioMixer::Plays().empty()) << Engine::AudioMixer::Plays().front().clip;
                const auto errors = logs->Lines(Engine::LogType::Error);
                ASSERT_FALSE(errors.empty());
                EXPECT_EQ(errors.back(), Marvane::ToString(c.kind) + " sound is not in the sounds list!");
            }
            Engine::Object::Destroy(obstacle);
            Engine::Object::Destroy(audio->theKart->gameObject());
            Frame(kStep);
        }
}

// The cases share one kart and build on each other. Both limits are inclusive: 60 already plays
// the broken engine and 30 the fire. At 61 the loop stops but the source keeps the last clip,
// hence fire with nothing playing. No frame runs in between, so the audio reacts within the health
// update itself.
TEST_F(KartAudioTest, TheSmokeLoopFollowsTheHealthThresholds) {
    KartAudio* audio = AudioKart();
    Kart* kart = audio->theKart.Get();
    Engine::AudioSource* smoke = Source(audio->DataContainer->smokeSource);
    struct Case {
        int health;
        bool playing;
        const char* clip;
    } cases[] = {{45, true, "broken"}, {60, true, "broken"}, {30, true, "fire"}, {61, false, "fire"}};
    for (const Case& c : cases) {
        kart->Health->UpdateFromNetwork(c.health);
        EXPECT_EQ(smoke->isPlaying(), c.playing) << c.health;
        EXPECT_EQ(Clip(smoke), c.clip) << c.health;
    }
}

// The on pitch of 0.8 lies below the off pitch of 1.2, which is what makes the sound inverted.
// Update is called by hand with chosen time steps, so the glide can be checked partway.
TEST_F(KartAudioTest, AnInvertedConditionalSoundLowersItsPitchWhileItsConditionHolds) {
    KartAudio* audio = AudioKart();
    TarnwellKartPhysics::ConditionalSound& boost = audio->DataContainer->boostSnd;
    bool held = true;
    boost.condition = [&held] { return held; };
    boost.onPitch = 0.8f;
    boost.offPitch = 1.2f;
    boost.Update(0.1f);
    EXPECT_TRUE(boost.pitchInverted);
    // A tenth of a second leaves the pitch at 0.9, still short of 0.8. The full second below would
    // carry it further, but it stops at the target.
    EXPECT_NEAR(boost.pitch, 0.9f, 1e-5f);
    boost.Update(1.0f);
    EXPECT_FLOAT_EQ(boost.pitch, 0.8f);
    EXPECT_TRUE(Source(boost.snd)->isPlaying());
    // The condition captured this variable by reference, so the next Update sees the change and
    // the pitch climbs to the off value.
    held = false;
    boost.Update(1.0f);
    EXPECT_FLOAT_EQ(boost.pitch, 1.2f);
}

TEST_F(KartAudioTest, TheEngineStartsAndTheKartIsHeardWhenTheCountdownFinishes) {
    // SetUp left the round running, so it is switched off before the kart exists to see it start
    // silent.
    gameplay.SetRoundStarted(false);
    KartAudio* audio = AudioKart(true);
    EXPECT_TRUE(Source(audio->DataContainer->engineSnd)->mute) << "silent before the round";
    gameplay.SetRoundStarted(true);
    Engine::AudioMixer::Clear();
    gameplay.OnRoundStartCountdownFinished();
    Frame(kStep);
    EXPECT_NE(LastPlay("engine_start"), nullptr);
    EXPECT_FALSE(Source(audio->DataContainer->engineSnd)->mute);
    // The event is raised a second time, while the record still holds the first start. The total
    // stays at 1 only if the kart no longer listens.
    gameplay.OnRoundStartCountdownFinished();
    Frame(kStep);
    int starts = 0;
    // Each comparison adds 1 for a matching play and 0 otherwise.
    for (const auto& play : Engine::AudioMixer::Plays()) starts += play.clip == "engine_start";
    EXPECT_EQ(starts, 1) << "it leaves the countdown after the first";
}

// Only the tutorial ties the kart's sound to its status: frozen is silent, free follows the switch.
TEST_F(KartAudioTest, InTheTutorialTheStatusMutesAFrozenKartAndAFreedOneFollowsTheSoundSwitch) {
    Marvane::TutorialManager& tutorial =
        *Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::TutorialManager>());
    KartAudio* audio = AudioKart();
    Kart* kart = audio->theKart.Get();
    Engine::AudioSource* engineSource = Source(audio->DataContainer->engineSnd);
    // The last row is the counterpart to the first: the same frozen kart, outside the tutorial,
    // stays audible.
    struct Case {
        bool tutorial, canMove, soundOn, muted;
    } cases[] = {
        {true, false, true, true}, {true, true, true, false}, {true, true, false, true}, {false, false, true, false},
    };
    for (const Case& c : cases) {
        tutorial.SetIsTutorial(c.tutorial);
        sound->SetSoundsState(c.soundOn);
        // The third case leaves the kart muted. Clearing that before each status change keeps it
        // from passing into the next case, which expects sound.
        audio->SetMuted(false);
        kart->SetVehicleStatus(Kart::Status(false, c.canMove), 0);
        EXPECT_EQ(engineSource->mute, c.muted) << c.tutorial << c.canMove << c.soundOn;
    }
    tutorial.SetIsTutorial(false);
    sound->SetSoundsState(true);
}

// Parts left out of the container: nothing crashes, the mute warns as it always has, and the
// frame update does nothing.
TEST_F(KartAudioTest, MissingPartsAreSkipped) {
    // Each case takes away one part, or the boost and tyre pair, then calls whatever would use it.
    // Reaching the end of the loop body is the actual check.
    struct Case {
        const char* name;
        std::function<void(KartAudioDataContainer&)> strip;
    } cases[] = {
        {"engine", [](KartAudioDataContainer& c) { c.engineSnd = nullptr; }},
        {"one-shot", [](KartAudioDataContainer& c) { c.oneShotSource = nullptr; }},
        {"smoke", [](KartAudioDataContainer& c) { c.smokeSource = nullptr; }},
        {"surface", [](KartAudioDataContainer& c) { c.surfaceSource = nullptr; }},
        {"boost and tyre", [](KartAudioDataContainer& c) { c.boostSnd.snd = nullptr; c.tireSnd.snd = nullptr; }},
    };
    for (const Case& c : cases) {
        // AudioKart is not used because the part has to be removed after the container is found
        // but before Init sees it.
        Kart* kart = SpawnKart({0, 1, 0});
        kart->SetEnabled(false);
        kart->Health = std::make_unique<Marvane::KartHealth>(kart, 100);
        auto* audio = kart->GetComponent<KartAudio>();
        audio->DataContainer = kart->gameObject()->GetComponentInChildren<KartAudioDataContainer>(true);
        c.strip(*audio->DataContainer);
        audio->Init(kart);
        // A speed of 5 stands for 30 km/h, above the rolling limit, and the boost reserve feeds
        // the engine load, so the frame update has work to do.
        kart->velMag = 5;
        kart->boostReserve = 1;
        Frames(3, kStep);
        // A health of 10 is under the low limit of 30, which calls for the smoke loop even where
        // its source was taken away.
        kart->Health->UpdateFromNetwork(10);
        audio->PlayJumpSnd();
        audio->SetMuted(true);
        audio->PlayKartCollisionSound({0, 0, 10});
        Engine::Object::Destroy(kart->gameObject());
        Frame(kStep);
        SUCCEED() << c.name;
    }

    logs->Clear();
    KartAudio* bare = AudioKart(false, false);
    // This is the top speed, which would give a load of 1 if the update ran. The load staying at 0
    // shows that it did not.
    bare->theKart->localVel = {0, 0, 30};
    Frames(3, kStep);
    EXPECT_FLOAT_EQ(bare->EnginePitch(), 0.0f) << "no update without a container";
    bare->Mute();
    const auto warnings = logs->Lines(Engine::LogType::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "DataContainer for " + bare->gameObject()->name() + " is null");
}

}  // namespace
}  // namespace KartTest
