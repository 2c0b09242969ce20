/*
 * Tests the sound service through a booted scene: how it picks a row from the settings table,
 * creates a source, starts it a frame later, and drops it from the list when it ends or is
 * stopped. The SoundService fixture installs a small known table before boot, so the expected
 * volumes, blends, ranges and clip lengths can be read off TestSettings. Further fixtures boot
 * without settings, as a match server, or with the authored content. Being in LiveSources and
 * still having an AudioSource are separate things: fading music has left the list while it is
 * still heard.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CoreSceneFixture.h"
#include "app/sound/SoundManager.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/ui/AnimationCurve.h"

using Marvane::SoundParameters;
using Marvane::SoundType;

namespace {

// A small sound table: clips of known lengths, a 40 m audible range.
std::shared_ptr<Marvane::SoundSettingsContainer> TestSettings() {
    auto clip = [](const char* name, float length) { return std::make_shared<const Engine::AudioClip>(Engine::AudioClip{name, length}); };
    auto container = std::make_shared<Marvane::SoundSettingsContainer>();
    Marvane::SoundSettings& s = container->soundSettings;
    s.musicVolume = 0.2f;
    s.musicFadeOutDuration = 1;
    s.spatialBlendHighPriority = 0.8f;
    // Each row is kind, clip, volume and spatial blend. GameplayBackground and KartCollision have
    // two rows so that shuffling and random choice have something to choose from; Countdown has a
    // row without a clip, while NitroUsed has no row, which are two different failures.
    s.sounds = {
        {SoundType::MenuBackground, clip("menu", 60), 1, 0},
        {SoundType::RaceEndBackground, clip("results", 60), 1, 0},
        {SoundType::GameplayBackground, clip("game_a", 60), 1, 0},
        {SoundType::GameplayBackground, clip("game_b", 60), 1, 0},
        {SoundType::ButtonClickDefault, clip("click", 0.2f), 0.6f, 0},
        {SoundType::KartCollision, clip("crash", 0.5f), 0.9f, 0.7f},
        {SoundType::KartCollision, clip("crash_2", 0.5f), 0.9f, 0.7f},
        {SoundType::GameplayAmbient, clip("wind", 5), 0.5f, 0},
        {SoundType::SodaLauncherImpact, clip("splash", 0.4f), 1, 1},
        {SoundType::Countdown, nullptr, 1, 0},
    };
    // Volume falls evenly from 1 to 0, for example 0.75 at 10 m; the time of the last key, 40,
    // doubles as the audible range.
    s.volumeOverDistance = Engine::AnimationCurve::Linear(0, 1, 40, 0);
    return container;
}

class SoundService : public SceneTest::CoreSceneFixture {
protected:
    void BeforeBoot() override {
        // Must be registered before boot, since the service loads its settings while the scene
        // comes up.
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Client", TestSettings());
    }
    void SetUp() override {
        CoreSceneFixture::SetUp();
        sound = Marvane::ServiceLocator::Get<Marvane::SoundManager>();
        ASSERT_TRUE(FramesUntil([&] { return sound->Settings() != nullptr; }));
    }
    // A parameters record; the flags are set by the caller.
    static std::shared_ptr<SoundParameters> Params() { return std::make_shared<SoundParameters>(); }
    // Counts list entries, including a source that is disposed but still fading inside the list.
    int Live(SoundType type) const {
        int n = 0;
        for (auto& s : sound->LiveSources()) n += s->SoundType() == type;
        return n;
    }
    TarnwellKartPhysics::Kart* MakeKart(Engine::Vector3 at, bool mine) {
        auto* go = Engine::GameObject::Create("Kart");
        go->transform()->SetPosition(at);
        auto* kart = go->AddComponent<TarnwellKartPhysics::Kart>();
        kart->IsMyVehicle = mine;
        return kart;
    }

    Marvane::SoundManager* sound = nullptr;
};

TEST_F(SoundService, SoundsStartOneFrameLaterAndEndedOnesAreCleanedUp) {
    auto click = sound->PlaySound(SoundType::ButtonClickDefault);
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(click->StartedPlaying);
    EXPECT_FALSE(click->AudioSource()->isPlaying());
    EXPECT_EQ(click->SoundSourceObject()->transform()->parent()->gameObject()->name(), Marvane::SoundManager::ContainerName);
    EXPECT_EQ(click->SoundSourceObject()->name().rfind("[Sound] - ButtonClickDefault - ", 0), 0u);
    Frame();
    EXPECT_TRUE(click->StartedPlaying);
    EXPECT_TRUE(click->AudioSource()->isPlaying());
    EXPECT_FLOAT_EQ(click->AudioSource()->volume, 0.6f) << "the row's volume";
    EXPECT_FLOAT_EQ(click->AudioSource()->spatialBlend, 0);
    // The reference reads false after the object is destroyed, where a raw pointer would dangle.
    // Half a second outlasts the 0.2 s clip.
    Engine::Ref<Engine::GameObject> object(click->SoundSourceObject());
    Simulate(0.5);
    EXPECT_EQ(Live(SoundType::ButtonClickDefault), 0);
    EXPECT_FALSE(object) << "its object is destroyed";
}

TEST_F(SoundService, TheSwitchesComeFromThePreferencesAndOnlyOneCountsAsOn) {
    struct Case {
        int stored;
        bool present;
        bool on;
    };
    // A missing preference counts as on, but a stored value must be exactly 1: both 0 and 2 read
    // as off.
    for (Case c : {Case{0, false, true}, Case{1, true, true}, Case{0, true, false}, Case{2, true, false}}) {
        if (c.present) {
            Engine::PlayerPrefs::SetInt("SoundOn", c.stored);
            Engine::PlayerPrefs::SetInt("MusicOn", c.stored);
        } else {
            Engine::PlayerPrefs::DeleteAll();
        }
        // The preferences are read in Init, so the service is shut down and started again for each
        // case.
        sound->Dispose();
        sound->Init();
        EXPECT_EQ(sound->SoundOn(), c.on) << c.stored << c.present;
        EXPECT_EQ(sound->MusicOn(), c.on) << c.stored << c.present;
    }
}

TEST_F(SoundService, TheSoundSwitchMutesSoundsButNotMusicAndIsStored) {
    std::vector<bool> raised;
    sound->OnSoundStateChanged.Subscribe([&](bool on) { raised.push_back(on); });
    auto music = sound->PlayMusic(SoundType::MenuBackground);
    sound->SetSoundsState(false);
    // Made while the switch is off, so the mute comes from the state at creation. The click,
    // already started, and the ambience, not yet started, must both be unmuted when the switch
    // comes back.
    auto click = sound->PlaySound(SoundType::ButtonClickDefault);
    EXPECT_TRUE(click->AudioSource()->mute) << "created muted";
    EXPECT_FALSE(music->AudioSource()->mute);
    Frame();
    EXPECT_TRUE(click->AudioSource()->isPlaying()) << "plays silently";
    auto ambience = sound->PlaySound(SoundType::GameplayAmbient);
    sound->SetSoundsState(true);
    EXPECT_FALSE(click->AudioSource()->mute);
    EXPECT_FALSE(ambience->AudioSource()->mute);
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("SoundOn", -1), 1);
    sound->SetMusicState(false);
    EXPECT_TRUE(music->AudioSource()->mute);
    EXPECT_FALSE(click->AudioSource()->mute);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("MusicOn", -1), 0);
    Simulate(0.5);
    EXPECT_EQ(Live(SoundType::ButtonClickDefault), 0) << "a muted sound ends and is removed as usual";
}

TEST_F(SoundService, MusicGoesOnUnlessRestartedAndAnotherKindFadesTheOldOut) {
    auto menu = sound->PlayMusic(SoundType::MenuBackground);
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->AudioSource()->volume, 0.2f) << "music plays at the music volume";
    EXPECT_EQ(menu->AudioSource()->priority, 0);
    EXPECT_TRUE(menu->AudioSource()->loop);
    // The same kind is already current, so without the restart flag the call returns null and
    // leaves the running source alone.
    EXPECT_EQ(sound->PlayMusic(SoundType::MenuBackground), nullptr);
    EXPECT_EQ(sound->CurrentMusic(), menu) << "a play refused by the same-music test changes nothing";
    Frame();
    auto again = sound->PlayMusic(SoundType::MenuBackground, true);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(menu->Disposed);
    EXPECT_EQ(Live(SoundType::MenuBackground), 1) << "the old one left the list at once";
    // Half of the 1 s fade: the volume lies between 0 and the starting 0.2. After another 0.6 s,
    // 1.1 s in total, the source is gone.
    Simulate(0.5);
    ASSERT_NE(menu->AudioSource(), nullptr) << "still fading";
    EXPECT_GT(menu->AudioSource()->volume, 0.0f);
    EXPECT_LT(menu->AudioSource()->volume, 0.2f);
    Simulate(0.6);
    EXPECT_EQ(menu->AudioSource(), nullptr);

    auto results = sound->PlayMusic(SoundType::RaceEndBackground);
    EXPECT_EQ(sound->CurrentMusic(), results);
    EXPECT_TRUE(again->Disposed);
    Simulate(1.1);
    EXPECT_EQ(again->AudioSource(), nullptr);
}

TEST_F(SoundService, StoppingMusicAlwaysFadesAndOtherKindsStopAtOnce) {
    auto music = sound->PlayMusic(SoundType::MenuBackground);
    auto ambience = sound->PlaySound(SoundType::GameplayAmbient);
    Frame();
    // A duration of 0 is overruled for music, which still takes the settings' 1 s fade; the
    // ambience obeys it and is gone after one frame. Both leave the list inside the call.
    sound->StopSound(SoundType::MenuBackground, 0);
    sound->StopSound(SoundType::GameplayAmbient, 0);
    EXPECT_EQ(Live(SoundType::MenuBackground), 0);
    EXPECT_EQ(Live(SoundType::GameplayAmbient), 0);
    Frame();
    EXPECT_EQ(ambience->AudioSource(), nullptr);
    ASSERT_NE(music->AudioSource(), nullptr);
    Simulate(1.1);
    EXPECT_EQ(music->AudioSource(), nullptr);
}

TEST_F(SoundService, UniquePlaysWaitForTheListAndDropOldStopsOnlyTheFirst) {
    auto unique = Params();
    unique->IsUnique = true;
    unique->Loop = true;
    auto first = sound->PlaySound(SoundType::GameplayAmbient, unique);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sound->PlaySound(SoundType::GameplayAmbient, unique), nullptr);
    // Dispose on the source itself leaves the service's list alone, so the entry still blocks a
    // unique play. StopSound takes it off the list, which frees the kind at once.
    first->Dispose(2);  // its owner fades it out: still in the list
    EXPECT_EQ(sound->PlaySound(SoundType::GameplayAmbient, unique), nullptr);
    sound->StopSound(SoundType::GameplayAmbient);
    EXPECT_NE(sound->PlaySound(SoundType::GameplayAmbient, unique), nullptr) << "a stopped source no longer blocks";

    auto a = sound->PlaySound(SoundType::KartCollision);
    auto b = sound->PlaySound(SoundType::KartCollision);
    auto drop = Params();
    drop->DropOldSound = true;
    auto c = sound->PlaySound(SoundType::KartCollision, drop);
    EXPECT_TRUE(a->Disposed);
    EXPECT_FALSE(b->Disposed);
    EXPECT_EQ(Live(SoundType::KartCollision), 2);
}

TEST_F(SoundService, PositionalSoundsBeyondTheRangeOfTheOwnKartAreNotMade) {
    auto* kartManager = Marvane::ServiceLocator::Get<Marvane::KartManager>();
    // Without an own kart there is nothing to measure from, so even 500 m away the sound is made.
    EXPECT_NE(sound->PlaySound3D(SoundType::SodaLauncherImpact, {500, 0, 0}), nullptr) << "no own kart: no range test";
    kartManager->SetMyKart(MakeKart({0, 0, 0}, true));
    // The limit is inclusive here: 40.01 m is refused and 40 m plays, unlike SmartAudioSource,
    // which treats exactly maxDistance as out of range.
    EXPECT_EQ(sound->PlaySound3D(SoundType::SodaLauncherImpact, {40.01f, 0, 0}), nullptr);
    auto edge = sound->PlaySound3D(SoundType::SodaLauncherImpact, {40, 0, 0});
    ASSERT_NE(edge, nullptr) << "exactly at the range it plays";
    Engine::AudioSource* audio = edge->AudioSource();
    EXPECT_FLOAT_EQ(audio->maxDistance, 40);
    EXPECT_EQ(audio->rolloffMode, Engine::AudioRolloffMode::Custom);
    EXPECT_FLOAT_EQ(audio->customRolloff().LastKeyTime(), 40);
    EXPECT_EQ(audio->transform()->position(), (Engine::Vector3{40, 0, 0}));
    EXPECT_FLOAT_EQ(audio->spatialBlend, 1) << "the row's blend";

    auto loud = Params();
    // The two overrides are treated differently: the volume 0.1 is replaced by the row's 0.9,
    // while the blend 0.3 wins over the row's 0.7.
    loud->Volume = 0.1f;
    loud->SpatialBlend = 0.3f;
    auto own = sound->PlaySound3D(SoundType::KartCollision, {1, 0, 0}, loud);
    EXPECT_FLOAT_EQ(own->AudioSource()->volume, 0.9f) << "the caller's volume is replaced by the row's";
    EXPECT_FLOAT_EQ(own->AudioSource()->spatialBlend, 0.3f);
    EXPECT_EQ(sound->PlayImpactSound3D(Marvane::PowerupType::IceCannon, {0, 0, 0}), nullptr);
    EXPECT_NE(sound->PlayImpactSound3D(Marvane::PowerupType::SodaLauncher, {0, 0, 0}), nullptr);
}

TEST_F(SoundService, AKartSoundFollowsItsKartAndTheOwnKartsIsMoreImportant) {
    auto* mine = MakeKart({5, 0, 0}, true);
    auto* other = MakeKart({10, 0, 0}, false);
    // Ownership comes from the kart's IsMyVehicle flag; KartManager is not told of a kart in this
    // test. The own kart's sound gets 128 - 50 = 78, a lower number being more important, and the
    // 0.8 high-priority blend instead of the row's 0.7.
    auto own = sound->PlaySound(SoundType::KartCollision, mine);
    auto theirs = sound->PlaySound(SoundType::KartCollision, other);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->SoundSourceObject()->transform()->parent(), mine->transform());
    EXPECT_EQ(own->AudioSource()->priority, 128 - 50);
    EXPECT_FLOAT_EQ(own->AudioSource()->spatialBlend, 0.8f);
    EXPECT_EQ(theirs->AudioSource()->priority, 128);
    EXPECT_FLOAT_EQ(theirs->AudioSource()->spatialBlend, 0.7f);
    Frame();
    // The source is a child of the kart and goes with it, so the service must cope with an entry
    // whose AudioSource has vanished: it counts as ended and is off the list a frame later. The
    // own kart's 0.5 s crash is still playing, which leaves 1.
    Engine::Object::Destroy(other->gameObject());
    Frame();
    EXPECT_EQ(theirs->AudioSource(), nullptr) << "gone with the kart";
    EXPECT_TRUE(theirs->IsSoundEnded());
    Frame();
    EXPECT_EQ(Live(SoundType::KartCollision), 1);
}

TEST_F(SoundService, GameplayMusicTakesTheNextShuffledRowAndLoopsAreKept) {
    auto first = sound->PlayGameplayMusic();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->SoundType(), SoundType::GameplayBackground);
    EXPECT_EQ(sound->PlayGameplayMusic(), nullptr) << "gameplay music still plays";
    // Twice the length of a 60 s track, so a source that did not loop would have ended and been
    // removed.
    Simulate(120);
    EXPECT_EQ(Live(SoundType::GameplayBackground), 1) << "a looping source is never cleaned up by itself";
    EXPECT_TRUE(first->AudioSource()->isPlaying());
}

TEST_F(SoundService, RowsAndClipsThatAreMissingAreLoggedAndPlayNothing) {
    EXPECT_EQ(sound->PlaySound(SoundType::NitroUsed), nullptr);
    EXPECT_TRUE(logs->Contains("NitroUsed sound is not in the sounds list!"));
    EXPECT_EQ(sound->PlaySound(SoundType::Countdown), nullptr);
    EXPECT_TRUE(logs->Contains("AudioClip for Countdown sound is not assigned!"));
    EXPECT_EQ(sound->GetAudioClip(SoundType::MenuBackground)->name, "menu");
    EXPECT_EQ(sound->GetAudioClip(SoundType::Countdown), nullptr);
    auto random = Params();
    random->IsRandom = true;
    // A fixed seed makes the draws repeatable. Twenty of them are plenty: with two equally likely
    // rows, missing one would happen about once in half a million seeds.
    Engine::Random::InitState(3);
    std::set<std::string> clips;
    for (int i = 0; i < 20; ++i) clips.insert(sound->PlaySound(SoundType::KartCollision, random)->Sound()->name);
    EXPECT_EQ(clips, (std::set<std::string>{"crash", "crash_2"}));
}

TEST_F(SoundService, ListeningSetsTheMasterVolume) {
    sound->ListenToSounds(false);
    EXPECT_FLOAT_EQ(Engine::AudioListener::Volume(), 0);
    sound->ListenToSounds(true);
    EXPECT_FLOAT_EQ(Engine::AudioListener::Volume(), 1);
}

// Before the settings arrive, and when they never do.
class SoundServiceWithoutSettings : public SceneTest::CoreSceneFixture {
protected:
    void BeforeBoot() override {
        // A content root without the asset makes the load fail, so Settings stays null.
        Engine::AssetDelivery::SetContentRoot(dataFolder / "empty");
    }
};

TEST_F(SoundServiceWithoutSettings, NothingPlaysAndTheMissingAssetIsLogged) {
    auto* sound = Marvane::ServiceLocator::Get<Marvane::SoundManager>();
    Frames(3);
    EXPECT_TRUE(logs->Contains("SoundSettingsContainer is not loaded!!!"));
    EXPECT_EQ(sound->Settings(), nullptr);
    EXPECT_EQ(sound->PlaySound(SoundType::ButtonClickDefault), nullptr);
    EXPECT_EQ(sound->PlayMusic(SoundType::MenuBackground), nullptr);
    sound->StopSound(SoundType::MenuBackground);
    // One message each from PlaySound, PlayMusic and StopSound; the later calls come after the
    // count and are not part of it.
    EXPECT_EQ(logs->Count("Sound Settings not loaded yet."), 3);
    EXPECT_EQ(sound->PlaySound3D(SoundType::KartCollision, {0, 0, 0}), nullptr);
    EXPECT_EQ(sound->PlayGameplayMusic(), nullptr);
}

// The match server runs the service but plays nothing.
class SoundServiceOnTheMatchServer : public SoundService {
protected:
    std::vector<std::string> CommandLine() const override { return {"marvane", "-server", "-batchmode", "-nographics"}; }
    void BeforeBoot() override {
        // Stored as on, so that reading off in the test must come from server mode and not from
        // the preferences.
        Engine::PlayerPrefs::SetInt("SoundOn", 1);
        Engine::PlayerPrefs::SetInt("MusicOn", 1);
        SoundService::BeforeBoot();
        // The client table is registered as well by the base call, so an empty sound list shows
        // that the server asset was chosen.
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Server",
                                                                         std::make_shared<Marvane::SoundSettingsContainer>());
    }
};

TEST_F(SoundServiceOnTheMatchServer, EveryPlayReturnsNoneAndTheSwitchesReadOff) {
    EXPECT_FALSE(sound->SoundOn());
    EXPECT_FALSE(sound->MusicOn());
    EXPECT_TRUE(sound->Settings()->sounds.empty()) << "the server's own settings";
    EXPECT_EQ(sound->PlaySound(SoundType::ButtonClickDefault), nullptr);
    EXPECT_EQ(sound->PlaySound3D(SoundType::KartCollision, {0, 0, 0}), nullptr);
    EXPECT_EQ(sound->PlayMusic(SoundType::MenuBackground), nullptr);
    EXPECT_EQ(sound->PlayGameplayMusic(), nullptr);
    EXPECT_EQ(sound->PlayImpactSound3D(Marvane::PowerupType::SodaLauncher, {0, 0, 0}), nullptr);
    // Switches that read off must not be written back, or a server run would overwrite the stored
    // choice.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("SoundOn", -1), 1) << "the stored preferences stay";
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("MusicOn", -1), 1);
    EXPECT_TRUE(Engine::AudioMixer::Plays().empty());
}

// The authored client settings.
class SoundContent : public SceneTest::CoreSceneFixture {};

TEST_F(SoundContent, TheClientSettingsGiveEveryKindAClipAndSeveralGameplayTracks) {
    auto* sound = Marvane::ServiceLocator::Get<Marvane::SoundManager>();
    ASSERT_TRUE(FramesUntil([&] { return sound->Settings() != nullptr; }));
    const Marvane::SoundSettings& s = *sound->Settings();
    // Walks the whole enum: a new SoundType without a row and clip fails here with its name.
    for (const auto& entry : Marvane::Enumerators::EnumValues<SoundType>())
        EXPECT_NE(sound->GetAudioClip(entry.value), nullptr) << entry.name;
    int tracks = 0;
    for (const auto& row : s.sounds) tracks += row.soundType == SoundType::GameplayBackground;
    EXPECT_GE(tracks, 2);
    EXPECT_GT(s.volumeOverDistance.LastKeyTime(), 0);
    EXPECT_NEAR(s.volumeOverDistance.Evaluate(0), 1, 1e-6);
    EXPECT_NEAR(s.volumeOverDistance.Evaluate(s.volumeOverDistance.LastKeyTime()), 0, 1e-6);
    for (float d = 0; d < s.volumeOverDistance.LastKeyTime(); d += 1)
        EXPECT_GE(s.volumeOverDistance.Evaluate(d), s.volumeOverDistance.Evaluate(d + 1)) << "falls with distance at " << d;
    EXPECT_NE(s.sportEngineLoop, nullptr);
    EXPECT_FALSE(logs->Contains("Gameplay music is not loaded!!!"));
    EXPECT_TRUE(logs->Contains("Sounds Initialized!"));
}

TEST(SoundSettingsContent, MalformedSettingsAreRejectedAndUnknownKindsDropped) {
    std::string error;
    // The row of unknown kind is dropped, but the one with a missing clip is kept with a null
    // clip, so one row remains. The curve keys come in reverse order: unsorted, the last key time
    // would read 0, not 10. Priorities are left out and fall back to their defaults.
    auto settings = Marvane::SoundSettingsContainer::FromJson(
        R"({"soundSettings":{"musicVolume":0.3,"sounds":[{"soundType":"Nope","audioClip":"x"},{"soundType":"MenuBackground","audioClip":"missing_clip","volume":0.5}],
            "volumeOverDistance":[{"time":10,"value":0},{"time":0,"value":1}]}})",
        error);
    ASSERT_NE(settings, nullptr) << error;
    EXPECT_FLOAT_EQ(settings->soundSettings.musicVolume, 0.3f);
    ASSERT_EQ(settings->soundSettings.sounds.size(), 1u);
    EXPECT_EQ(settings->soundSettings.sounds[0].audioClip, nullptr);
    EXPECT_FLOAT_EQ(settings->soundSettings.volumeOverDistance.LastKeyTime(), 10) << "keys sorted by time";
    EXPECT_FLOAT_EQ(settings->soundSettings.priorities.highPriorityIncrease, 50);
    // In turn: a root that is no object, a section that is no object, a row without a kind, text
    // for a number, and a fraction for a priority. One such error rejects the whole settings,
    // unlike the unknown kind above.
    for (const char* bad : {"[]", R"({"soundSettings":[]})", R"({"soundSettings":{"sounds":[{"volume":1}]}})",
                            R"({"soundSettings":{"musicVolume":"loud"}})", R"({"soundSettings":{"priorities":{"musicPriority":0.5}}})"}) {
        // Emptied so that a message from the previous case cannot satisfy the check below.
        error.clear();
        EXPECT_EQ(Marvane::SoundSettingsContainer::FromJson(bad, error), nullptr) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
