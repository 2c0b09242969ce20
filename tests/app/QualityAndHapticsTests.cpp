/*
 * Checks the frame rate choice, the haptic patterns with their cooldown, and the render preset for
 * each kind of scene. The first fixture needs only the engine and resets the quality and haptics
 * state, which is shared by the whole process. The preset cases use the core scene and load scenes
 * through its scene manager, once as a normal start and once as a match server.
 */
#include <gtest/gtest.h>

#include "CoreSceneFixture.h"
#include "app/QualityManager.h"
#include "app/VibrationManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/QualitySettings.h"
#include "platform/mobile/Haptics.h"
#include "support/EngineFixture.h"

using Marvane::VibrationEvent;

namespace {

class Quality : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::QualitySettings::ResetForTests();
        Mobile::Haptics::ResetForTests();
    }
    void TearDown() override {
        Engine::QualitySettings::ResetForTests();
        EngineFixture::TearDown();
    }
    // Counts the patterns reported since set-up. A vibration that was refused leaves no entry, so
    // the cases read refusals from an unchanged count.
    std::size_t Played() const { return Mobile::Haptics::Reported().size(); }
};

TEST_F(Quality, TheFirstStartRunsAt30WithVerticalSyncOffAndTheChoiceSurvivesARestart) {
    Marvane::QualityManager first;
    first.Init();
    EXPECT_EQ(Engine::QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 30);
    EXPECT_TRUE(first.CheckIsLowFramerate());
    first.SetLowFramerate(false);
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 60);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("Framerate"), 60);

    // Spoils the running rate, and the preferences are then reloaded. The 60 seen after the second
    // Init can therefore come only from the stored choice.
    Engine::Application::SetTargetFrameRate(-1);
    Engine::PlayerPrefs::Reload();
    Marvane::QualityManager restarted;
    restarted.Init();
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 60);
    EXPECT_FALSE(restarted.CheckIsLowFramerate());
    restarted.SetLowFramerate(true);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("Framerate"), 30);
}

TEST_F(Quality, APatternWaitsForTheCooldownOfTheOneBefore) {
    Marvane::VibrationManager vibration;
    vibration.Init();
    EXPECT_TRUE(vibration.DoVibrate());
    vibration.Vibrate(VibrationEvent::TakingDamage, false);
    // The pattern lasts 0.1 s and the pause after it 0.2 s, so a call at 0.29 s is dropped and one
    // at 0.31 s plays. The dropped call must not restart the wait, or the later one would be
    // refused as well.
    Simulate(0.29, 0.01f);
    vibration.Vibrate(VibrationEvent::TakingDamage, false);
    EXPECT_EQ(Played(), 1u) << "within 0.1 + 0.2 s";
    Simulate(0.02, 0.01f);
    vibration.Vibrate(VibrationEvent::TakingDamage, false);
    ASSERT_EQ(Played(), 2u);
    const auto& pattern = Mobile::Haptics::Reported()[0];
    EXPECT_FLOAT_EQ(pattern.intensity, 0.1f);
    EXPECT_FLOAT_EQ(pattern.duration, 0.1f);
    EXPECT_FLOAT_EQ(pattern.sharpness, 0);
    EXPECT_EQ(pattern.fallback, Mobile::HapticImpact::Soft);
}

TEST_F(Quality, AnExplosionIgnoresTheCooldownAndStartsALongerOne) {
    Marvane::VibrationManager vibration;
    vibration.Init();
    vibration.Vibrate(VibrationEvent::Ramming, false);
    EXPECT_EQ(Mobile::Haptics::Reported().back().fallback, Mobile::HapticImpact::Medium);
    // Only 0.1 s after the ramming pattern, still inside its cooldown, yet the explosion plays.
    Simulate(0.1, 0.01f);
    vibration.Vibrate(VibrationEvent::CarExplosion, true);
    ASSERT_EQ(Played(), 2u);
    EXPECT_FLOAT_EQ(Mobile::Haptics::Reported().back().intensity, 0.25f);
    EXPECT_EQ(Mobile::Haptics::Reported().back().fallback, Mobile::HapticImpact::Heavy);
    // The wait now runs from the explosion: 0.68 s is inside its 0.7 s and 0.71 s is past it.
    // Under the shorter cooldown of the other event the call at 0.68 s would have played.
    Simulate(0.68, 0.01f);
    vibration.Vibrate(VibrationEvent::TakingDamage, false);
    EXPECT_EQ(Played(), 2u) << "the new cooldown is 0.5 + 0.2 s";
    Simulate(0.03, 0.01f);
    vibration.Vibrate(VibrationEvent::TakingDamage, false);
    EXPECT_EQ(Played(), 3u);
    // Called straight after a pattern, while the cooldown would otherwise still be running.
    vibration.Dispose();
    EXPECT_FALSE(vibration.IsCoolingDown());
}

TEST_F(Quality, WithHapticsSwitchedOffNothingPlays) {
    // Stored before Init, because that is where the manager picks the choice up.
    Engine::PlayerPrefs::SetInt("VibrationOn", 0);
    Marvane::VibrationManager vibration;
    vibration.Init();
    EXPECT_FALSE(vibration.DoVibrate());
    vibration.Vibrate(VibrationEvent::CarExplosion, true);
    vibration.Vibrate(VibrationEvent::TakingDamage, false);
    EXPECT_EQ(Played(), 0u);
    vibration.SetVibrate(true);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("VibrationOn"), 1);
    // Plays at once although no time has passed, so the two refused calls above did not start a
    // cooldown.
    vibration.Vibrate(VibrationEvent::TakingDamage, false);
    EXPECT_EQ(Played(), 1u);
}

class RenderPresets : public SceneTest::CoreSceneFixture {};

TEST_F(RenderPresets, EachSceneKindGetsItsPresetAndAKindWithoutOneKeepsTheLast) {
    EXPECT_EQ(Engine::QualitySettings::renderPipeline(), "") << "the boot kind has no preset";
    EXPECT_EQ(Engine::QualitySettings::vSyncCount(), 0);
    bool loaded = false;
    scenes->TryLoadMainMenu([&] { loaded = true; });
    ASSERT_TRUE(FramesUntil([&] { return loaded; }));
    EXPECT_EQ(Engine::QualitySettings::renderPipeline(), "MenuRenderPreset");
    // As server the gameplay scene is loaded activated. On a client it would stay inactive and its
    // arrival, which sets the preset, would not be handled yet.
    network->server = true;
    scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
    scenes->LoadScene(Marvane::SceneName::BiomeCity);
    ASSERT_TRUE(FramesUntil([&] { return scenes->LoadedScene() == Marvane::SceneType::Gameplay; }));
    EXPECT_EQ(Engine::QualitySettings::renderPipeline(), "GameplayRenderPreset");
    scenes->SetCurrentScene(Marvane::SceneType::Boot);
    // The handler is called directly with the kind set back to Boot. That kind has no preset, so
    // the gameplay one stays in place instead of being cleared.
    scenes->OnSceneLoadedInternal("Anything");
    EXPECT_EQ(Engine::QualitySettings::renderPipeline(), "GameplayRenderPreset");
}

class RenderPresetsOnTheMatchServer : public SceneTest::CoreSceneFixture {
protected:
    std::vector<std::string> CommandLine() const override { return {"marvane", "-server", "-batchmode", "-nographics"}; }
};

TEST_F(RenderPresetsOnTheMatchServer, ThePresetNeverChanges) {
    // In a normal start this kind brings the menu preset; on the match server the name stays
    // empty.
    scenes->SetCurrentScene(Marvane::SceneType::Main);
    scenes->OnSceneLoadedInternal("MainScene");
    EXPECT_EQ(Engine::QualitySettings::renderPipeline(), "");
}

}  // namespace
