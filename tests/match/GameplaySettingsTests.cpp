/*
 * Checks how GameplaySettings is read from JSON and how GameplayManager goes through a round and a
 * mode change. FromJson gives either a settings object or null with the reason in the error
 * string, and a single bad member is enough for null. Members the text leaves out keep their
 * defaults. The manager tests work on a bare GameplayManager with no network runtime, and the
 * round test calls Init before StartRound because the players registry does not exist until then.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "match/GameplayManager.h"
#include "match/GameplaySettings.h"
#include "netsession/PlayersRegistry.h"
#include "ProjectPaths.h"

using Marvane::SceneName;

namespace {

TEST(GameplaySettings, TheMapListIsReadInOrderAndMalformedEntriesAreRefused) {
    std::string error;
    // The two probabilities add up to 130 and are still accepted, so each is judged by itself and
    // the sum is not held to 100.
    auto settings = Marvane::GameplaySettings::FromJson(
        R"({"sceneLoadingSettings":{"defaultGameplayScene":"BiomeCity","gameplayScenes":[{"sceneName":"BiomeCity","loadProbability":30},{"sceneName":"BiomeDesert","loadProbability":100}]}})",
        error);
    ASSERT_NE(settings, nullptr) << error;
    const auto& maps = settings->sceneLoadingSettings;
    EXPECT_EQ(maps.defaultGameplayScene, SceneName::BiomeCity);
    ASSERT_EQ(maps.gameplayScenes.size(), 2u);
    EXPECT_EQ(maps.gameplayScenes[1].sceneName, SceneName::BiomeDesert);
    EXPECT_EQ(maps.gameplayScenes[0].loadProbability, 30);

    // An empty object is valid content. Its default scene is BiomeDesert, so the BiomeCity read
    // above really came from the text.
    auto empty = Marvane::GameplaySettings::FromJson("{}", error);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->sceneLoadingSettings.defaultGameplayScene, SceneName::BiomeDesert);
    EXPECT_TRUE(empty->sceneLoadingSettings.gameplayScenes.empty());

    // Each text breaks one rule: a root that is no object, a section that is no object, an unknown
    // scene, a probability over the top, a fractional one, and an entry without a scene name. As
    // 100 passed above and 101 fails here, the upper bound is 100 inclusive.
    for (const char* bad : {"[]", R"({"sceneLoadingSettings":[]})", R"({"sceneLoadingSettings":{"defaultGameplayScene":"Moon"}})",
                            R"({"sceneLoadingSettings":{"gameplayScenes":[{"sceneName":"BiomeCity","loadProbability":101}]}})",
                            R"({"sceneLoadingSettings":{"gameplayScenes":[{"sceneName":"BiomeCity","loadProbability":0.5}]}})",
                            R"({"sceneLoadingSettings":{"gameplayScenes":[{"loadProbability":5}]}})"}) {
        // Without the clear, a message left by the previous text would satisfy the check that this
        // one gave a reason.
        error.clear();
        EXPECT_EQ(Marvane::GameplaySettings::FromJson(bad, error), nullptr) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(GameplaySettings, DefaultsStandUntilContentNamesAMemberAndBadMembersRefuseTheWhole) {
    Marvane::GameplaySettings defaults;
    EXPECT_EQ(defaults.matchStartLimit, 40);
    EXPECT_EQ(defaults.unstuckDuration, 6);
    EXPECT_FLOAT_EQ(defaults.collisionForce, 1.5f);
    EXPECT_TRUE(defaults.enableTutorialOnStart);
    // The karts are optionals, so "not set" can be told apart from any real kart.
    EXPECT_FALSE(defaults.playerKart.has_value());

    std::string error;
    // A kart can be given by name or by number: "BattleKart1" is read as that enumerator, and 4
    // comes out as BattleKart2. The whole number 2 is also accepted for the float collisionForce.
    auto settings = Marvane::GameplaySettings::FromJson(
        R"({"matchStartLimit": 25, "collisionForce": 2, "useCollisionForce": false, "objectiveArrowTemplate": "Arrow",
            "playerKart": {"kartId": "BattleKart1", "skinId": 2}, "botKart": {"kartId": 4}})",
        error);
    ASSERT_NE(settings, nullptr) << error;
    EXPECT_EQ(settings->matchStartLimit, 25);
    EXPECT_FLOAT_EQ(settings->collisionForce, 2.0f);
    EXPECT_FALSE(settings->useCollisionForce);
    EXPECT_EQ(settings->objectiveArrowTemplate, "Arrow");
    // Reading through an empty optional is undefined behaviour, so this has to stop the test
    // before the lines below.
    ASSERT_TRUE(settings->playerKart && settings->botKart);
    EXPECT_EQ(settings->playerKart->kartId, Marvane::Enumerators::KartId::BattleKart1);
    EXPECT_EQ(settings->playerKart->skinId, 2);
    EXPECT_EQ(settings->botKart->kartId, Marvane::Enumerators::KartId::BattleKart2);
    EXPECT_EQ(settings->trainDamage, 50) << "members the content does not name keep their defaults";

    // Types are not converted, so 1 is no bool and "soon" no number. An unknown member name is
    // refused too, which keeps a misspelt setting from being silently ignored.
    for (const char* bad : {R"({"matchStartLimit": "soon"})", R"({"matchStartLimit": -1})", R"({"useCollisionForce": 1})",
                            R"({"noSuchSetting": 3})", R"({"playerKart": {"kartId": "Moon"}})",
                            R"({"botKart": {"kartId": 3, "skinId": -2}})"}) {
        error.clear();
        EXPECT_EQ(Marvane::GameplaySettings::FromJson(bad, error), nullptr) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(GameplaySettings, TheAuthoredContentReads) {
    // The path starts from the source directory, so the test does not depend on where it is run
    // from.
    std::ifstream file(std::string(MARVANE_SOURCE_DIR) + "/content/gameplay/GameplaySettings.json");
    ASSERT_TRUE(file) << "the content file is missing";
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    auto settings = Marvane::GameplaySettings::FromJson(text, error);
    ASSERT_NE(settings, nullptr) << error;
    EXPECT_EQ(settings->matchStartLimit, 40);
    EXPECT_FALSE(settings->sceneLoadingSettings.gameplayScenes.empty());
    // Both karts are empty by default, so finding them set shows that the content file names them.
    ASSERT_TRUE(settings->playerKart && settings->botKart);
}

TEST(GameplayManager, InitMakesThePlayersRegistryAndARoundStartTakesTheRoleOfNoRuntimeAsSinglePlayer) {
    Marvane::GameplayManager gameplay;
    EXPECT_EQ(gameplay.PlayersRegistry(), nullptr);
    gameplay.Init();
    ASSERT_NE(gameplay.PlayersRegistry(), nullptr);
    int started = 0;
    gameplay.OnRoundStarted.Subscribe([&] { ++started; });
    // Raised by hand first, so that finding it false after StartRound proves the start clears it.
    gameplay.SetRoundFinishedRecently(true);
    gameplay.StartRound();
    EXPECT_TRUE(gameplay.RoundStarted());
    EXPECT_FALSE(gameplay.RoundFinishedRecently());
    EXPECT_EQ(gameplay.NetworkState(), Marvane::Enumerators::NetworkState::SinglePlayer);
    EXPECT_EQ(started, 1);
    gameplay.FinishRound();
    EXPECT_FALSE(gameplay.RoundStarted());
    // Finishing the round leaves the registry in place; it is just empty, as no player was ever
    // added.
    EXPECT_EQ(gameplay.PlayersRegistry()->Count(), 0);
    gameplay.Dispose();
}

TEST(GameplayManager, SetModeStoresAndAnnouncesTheMode) {
    Marvane::GameplayManager gameplay;
    std::vector<Marvane::Enumerators::GameplayMode> seen;
    gameplay.OnModeChanged.Subscribe([&](Marvane::Enumerators::GameplayMode mode) { seen.push_back(mode); });
    EXPECT_EQ(gameplay.GameplayMode(), Marvane::Enumerators::GameplayMode::Immortal) << "every match starts Immortal";
    gameplay.SetMode(Marvane::Enumerators::GameplayMode::Tutorial);
    EXPECT_EQ(gameplay.GameplayMode(), Marvane::Enumerators::GameplayMode::Tutorial);
    // Comparing the whole list also proves that the mode was announced exactly once, and that the
    // initial Immortal was not announced to this subscriber.
    EXPECT_EQ(seen, std::vector<Marvane::Enumerators::GameplayMode>{Marvane::Enumerators::GameplayMode::Tutorial});
    EXPECT_TRUE(gameplay.Settings().sceneLoadingSettings.gameplayScenes.empty()) << "defaults until the content arrives";
}

}  // namespace
