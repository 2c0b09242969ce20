#include <gtest/gtest.h>

#include <string>

#include "match/GameplayManager.h"
#include "match/GameplaySettings.h"

using Marvane::SceneName;

namespace {

TEST(GameplaySettings, TheMapListIsReadInOrderAndMalformedEntriesAreRefused) {
    std::string error;
    auto settings = Marvane::GameplaySettings::FromJson(
        R"({"sceneLoadingSettings":{"defaultGameplayScene":"BiomeCity","gameplayScenes":[{"sceneName":"BiomeCity","loadProbability":30},{"sceneName":"BiomeDesert","loadProbability":100}]}})",
        error);
    ASSERT_NE(settings, nullptr) << error;
    const auto& maps = settings->sceneLoadingSettings;
    EXPECT_EQ(maps.defaultGameplayScene, SceneName::BiomeCity);
    ASSERT_EQ(maps.gameplayScenes.size(), 2u);
    EXPECT_EQ(maps.gameplayScenes[1].sceneName, SceneName::BiomeDesert);
    EXPECT_EQ(maps.gameplayScenes[0].loadProbability, 30);

    auto empty = Marvane::GameplaySettings::FromJson("{}", error);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->sceneLoadingSettings.defaultGameplayScene, SceneName::BiomeDesert);
    EXPECT_TRUE(empty->sceneLoadingSettings.gameplayScenes.empty());

    for (const char* bad : {"[]", R"({"sceneLoadingSettings":[]})", R"({"sceneLoadingSettings":{"defaultGameplayScene":"Moon"}})",
                            R"({"sceneLoadingSettings":{"gameplayScenes":[{"sceneName":"BiomeCity","loadProbability":101}]}})",
                            R"({"sceneLoadingSettings":{"gameplayScenes":[{"sceneName":"BiomeCity","loadProbability":0.5}]}})",
                            R"({"sceneLoadingSettings":{"gameplayScenes":[{"loadProbability":5}]}})"}) {
        error.clear();
        EXPECT_EQ(Marvane::GameplaySettings::FromJson(bad, error), nullptr) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(GameplayManager, SetModeStoresAndAnnouncesTheMode) {
    Marvane::GameplayManager gameplay;
    std::vector<Marvane::Enumerators::GameplayMode> seen;
    gameplay.OnModeChanged.Subscribe([&](Marvane::Enumerators::GameplayMode mode) { seen.push_back(mode); });
    EXPECT_EQ(gameplay.GameplayMode(), Marvane::Enumerators::GameplayMode::Classic);
    gameplay.SetMode(Marvane::Enumerators::GameplayMode::Tutorial);
    EXPECT_EQ(gameplay.GameplayMode(), Marvane::Enumerators::GameplayMode::Tutorial);
    EXPECT_EQ(seen, std::vector<Marvane::Enumerators::GameplayMode>{Marvane::Enumerators::GameplayMode::Tutorial});
    EXPECT_TRUE(gameplay.Settings().sceneLoadingSettings.gameplayScenes.empty()) << "defaults until the content arrives";
}

}  // namespace
