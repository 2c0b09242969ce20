/*
 * Checks where the zone settings get their values: the constructor's defaults first, then title
 * data laid over them when the component wakes. Because the reading happens at waking, a test has
 * to install title data and choose the game mode before it calls Wake. The last test covers the
 * single shared instance, which belongs to the first component to wake until that one is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/CoreSceneFixture.h"
#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZonesSettings.h"

namespace {

using Marvane::ObjectiveZonesSettings;
using nlohmann::json;

TEST(ObjectiveZonesSettingsDefaults, AreTheConstructorsValues) {
    // Built directly, without a game object, so the component never wakes and nothing overrides
    // the constructor.
    ObjectiveZonesSettings settings;
    EXPECT_EQ(settings.reachZoneTimeframe, 60);
    EXPECT_EQ(settings.stayInZoneTimeframe, 30);
    EXPECT_EQ(settings.outOfZoneDamage, 10);
    EXPECT_FLOAT_EQ(settings.checkZoneInterval, 1.0f);
    EXPECT_FLOAT_EQ(settings.forceFieldTiling.x, 30.0f);
    EXPECT_FLOAT_EQ(settings.forceFieldTiling.y, 20.0f);
    EXPECT_FALSE(settings.useClassicSettings);
    EXPECT_TRUE(settings.commonZones.empty());
    const auto& classic = settings.classicSettings;
    // Seven zero defaults checked as one sum.
    EXPECT_EQ(classic.startDelay + classic.shrinkDuration + classic.shrinkCount + classic.stableZoneDuration +
                  classic.finishDelay + classic.minZoneRadius + classic.maxZoneRadius,
              0);
    EXPECT_FALSE(classic.ignoreZoneDamageAfterDeath);
    EXPECT_TRUE(classic.wzStationsAlwaysOpen);
}

// The settings component woken in the program's core scene, with title data installed or not.
class ObjectiveZonesSettingsTest : public SceneTest::CoreSceneFixture {
protected:
    // The settings travel as JSON text inside the map, so they are dumped to a string here and
    // parsed again by the reader.
    void InstallTitleSettings(const json& settings) {
        Marvane::TitleDataMap data{{"settings_PROD1", settings.dump()}};
        Marvane::ServiceLocator::Get<Marvane::TitleDataManager>()->Refresh(&data, false);
    }
    ObjectiveZonesSettings* Wake(const std::string& name = "Settings") {
        return MakeObject(name)->AddComponent<ObjectiveZonesSettings>();
    }
};

TEST_F(ObjectiveZonesSettingsTest, TitleDataOverridesTheFieldsItNamesNestedOnesIncluded) {
    InstallTitleSettings({{"ObjectiveZonesSettings",
                           {{"reachZoneTimeframe", 45},
                            {"useClassicSettings", true},
                            {"forceFieldTiling", {{"y", 8}}},
                            {"classicSettings", {{"shrinkCount", 4}, {"wzStationsAlwaysOpen", false}}},
                            {"commonZones", json::array()}}}});
    auto* settings = Wake();
    EXPECT_EQ(ObjectiveZonesSettings::Instance(), settings);
    EXPECT_EQ(settings->reachZoneTimeframe, 45);
    EXPECT_EQ(settings->stayInZoneTimeframe, 30) << "not named, kept";
    EXPECT_TRUE(settings->useClassicSettings);
    // Nested objects merge field by field: only y was named, so x keeps its default.
    EXPECT_FLOAT_EQ(settings->forceFieldTiling.x, 30.0f);
    EXPECT_FLOAT_EQ(settings->forceFieldTiling.y, 8.0f);
    EXPECT_EQ(settings->classicSettings.shrinkCount, 4);
    EXPECT_FALSE(settings->classicSettings.wzStationsAlwaysOpen);
    EXPECT_EQ(settings->classicSettings.startDelay, 0);
    EXPECT_TRUE(logs->Contains("commonZones")) << "the zone list is the scene's, never data's";
}

TEST_F(ObjectiveZonesSettingsTest, WithoutTitleSettingsTheSceneValuesStayWithAWarning) {
    auto* settings = Wake();
    EXPECT_TRUE(logs->Contains("ObjectiveZonesSettings: the title settings were missing"));
    EXPECT_EQ(settings->reachZoneTimeframe, 60);
}

TEST_F(ObjectiveZonesSettingsTest, TheTutorialNeverReadsTitleData) {
    InstallTitleSettings({{"ObjectiveZonesSettings", {{"reachZoneTimeframe", 45}}}});
    // Set before waking, since that is when the component decides whether to read the installed
    // value of 45.
    Marvane::ServiceLocator::Get<Marvane::GameplayManager>()->SetMode(Marvane::Enumerators::GameplayMode::Tutorial);
    auto* settings = Wake();
    EXPECT_EQ(settings->reachZoneTimeframe, 60);
    EXPECT_FALSE(logs->Contains("title settings were missing"));
}

TEST_F(ObjectiveZonesSettingsTest, ASecondInstanceIsAnErrorAndTheFirstStays) {
    auto* first = Wake("First");
    Engine::Ref<ObjectiveZonesSettings> second = Wake("Second");
    EXPECT_EQ(ObjectiveZonesSettings::Instance(), first);
    EXPECT_TRUE(logs->Contains(
        "Second has ObjectiveZonesSettings component, but it already exists in the scene. Should be only one!"));
    // Destroying the duplicate must not clear the shared pointer, which still belongs to the
    // first. A frame passes before each check so that the destruction has taken effect.
    Engine::Object::Destroy(second.Get());
    Frame();
    EXPECT_EQ(ObjectiveZonesSettings::Instance(), first);
    Engine::Object::Destroy(first->gameObject());
    Frame();
    EXPECT_EQ(ObjectiveZonesSettings::Instance(), nullptr);
}

}  // namespace
