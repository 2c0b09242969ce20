/*
 * Checks how title data drives the build gate, the maintenance record and the game settings.
 * InstallMinimum feeds in a map and returns whether the build passes; Build(n) is the running
 * build number plus n, as text. The gate comes first, and maintenance is read only behind it.
 * Settings reach the configuration through its subscription to title data, or once at Init when
 * the data is already there.
 */
#include <gtest/gtest.h>

#include "TitleDataTestFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::TitleDataMap;

class GameConfigManagerTest : public TitleDataTestFixture {};

TEST_F(GameConfigManagerTest, MinimumBuildCheck) {
    struct Case {
        std::string minimum;
        bool passes;
    };
    // The minimum is inclusive: a build equal to it passes and one below it does not. A value that
    // cannot be read as an int32 passes too, so a bad entry shuts no player out. The spaces and
    // newline of the last row are ignored, so it still counts as one above the build.
    const Case cases[] = {
        {Build(0), true},
        {Build(-1), true},
        {Build(1), false},
        {"not a number", true},
        {"", true},
        {"99999999999999", true},  // out of int32 range: not a number
        {" " + Build(1) + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        // Without this the line from an earlier case would satisfy the log check below.
        logs->Clear();
        EXPECT_EQ(InstallMinimum({{"MinBuildNumber_PROD1", c.minimum}}), c.passes);
        EXPECT_TRUE(logs->Contains("<color=magenta>Build version: " + Build(0) + ", minimum version: "));
    }
}

TEST_F(GameConfigManagerTest, AnAbsentMinimumDemandsNoUpdate) {
    EXPECT_TRUE(InstallMinimum({}));
    EXPECT_FALSE(gameConfig->CheckUpdatesInternal());
    // A missing entry skips the comparison and its log line, while the empty string in the test
    // above still logs one.
    EXPECT_FALSE(logs->Contains("Build version:"));
}

TEST_F(GameConfigManagerTest, MaintenanceIsReadOnlyWhenTheBuildPasses) {
    struct Case {
        std::string minimum;
        const char* maintenance;
        bool buildPasses;
        bool maintenanceOn;
    };
    // In the second row maintenance is on but the build is too old, so the record is not read and
    // the flag stays false. In the last three rows the build passes, but a wrong name, broken JSON
    // or a text in place of a bool does not turn maintenance on.
    const Case cases[] = {
        {Build(0), R"({"GameMaintenance": {"IsMaintenance": true}})", true, true},
        {Build(1), R"({"GameMaintenance": {"IsMaintenance": true}})", false, false},
        {Build(0), R"({"GameMaintenance": {"IsMaintenance": false}})", true, false},
        {Build(0), R"({"Other": {"IsMaintenance": true}})", true, false},
        {Build(0), R"(not json)", true, false},
        {Build(0), R"({"GameMaintenance": {"IsMaintenance": "yes"}})", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maintenance);
        // The first row sets the flag, and a true carried over from it could hide what a later row
        // does.
        maintenance->IsMaintenance = false;
        logs->Clear();
        bool passed = InstallMinimum({{"MinBuildNumber_PROD1", c.minimum}, {"MaintenanceMode_PROD1", c.maintenance}});
        EXPECT_EQ(passed, c.buildPasses);
        EXPECT_EQ(maintenance->IsMaintenance, c.maintenanceOn);
        // The line appears whenever the build passes, even for a record that is not JSON, so it
        // shows that the gate was crossed and not that the record was good.
        EXPECT_EQ(logs->Contains("<color=magenta>IsMaintenance: "), c.buildPasses);
    }
}

TEST_F(GameConfigManagerTest, MaintenanceRecordTakesItsWebsiteAddresses) {
    InstallMinimum({{"MinBuildNumber_PROD1", Build(0)},
                    {"MaintenanceMode_PROD1",
                     R"({"GameMaintenance": {"IsMaintenance": true, "MainWebsiteUrlShort": "", "MainWebsiteUrlFull": "https://site.example/"}})"}});
    EXPECT_TRUE(maintenance->IsMaintenance);
    // An address that is present but empty is accepted as it is.
    EXPECT_EQ(maintenance->MainWebsiteUrlShort, "");
    EXPECT_EQ(maintenance->MainWebsiteUrlFull, "https://site.example/");
}

TEST_F(GameConfigManagerTest, RefreshWithoutTheServiceLogsAndChangesNothing) {
    Marvane::GameMaintenance lone;
    lone.Refresh();
    EXPECT_TRUE(logs->Contains("TitleDataManager is null, cannot refresh GameMaintenance"));
    EXPECT_FALSE(lone.IsMaintenance);
}

TEST_F(GameConfigManagerTest, SubscribedBeforeTitleDataItAppliesEveryFullFetch) {
    // The fixture initialised the configuration before any title data existed.
    TitleDataMap first = {{"settings_PROD1", R"({"GameConfigManager": {"KartRespawnTime": 4, "MaxCommonZones": 2}})"}};
    titleData->Refresh(&first, true);
    EXPECT_EQ(gameConfig->KartRespawnTime, 4);
    EXPECT_EQ(gameConfig->MaxCommonZones, 2);
    EXPECT_EQ(gameConfig->KartInvincibilityDuration, 5);
    TitleDataMap second = {{"settings_PROD1", R"({"GameConfigManager": {"KartRespawnTime": 9}})"}};
    titleData->Refresh(&second, true);
    EXPECT_EQ(gameConfig->KartRespawnTime, 9);
    // The second entry leaves out MaxCommonZones, and the 2 from the first fetch remains: a fetch
    // is laid over the current values and does not bring back the defaults.
    EXPECT_EQ(gameConfig->MaxCommonZones, 2);
}

TEST_F(GameConfigManagerTest, InitialisedAfterTitleDataItAppliesOnceAndIsNotSubscribed) {
    TitleDataMap data = {{"settings_PROD1", R"({"GameConfigManager": {"BotsHPOverride": 50}})"}};
    titleData->Refresh(&data, false);
    // Init finds title data already there and applies it at once, giving 50. It does not subscribe
    // in that case, so the later 70 passes it by.
    Core::Managers::GameConfigManager late;
    late.Init();
    EXPECT_EQ(late.BotsHPOverride, 50);
    TitleDataMap later = {{"settings_PROD1", R"({"GameConfigManager": {"BotsHPOverride": 70}})"}};
    titleData->Refresh(&later, true);
    EXPECT_EQ(late.BotsHPOverride, 50);
    late.Dispose();
}

TEST_F(GameConfigManagerTest, ALaterSubscriberStillRunsAfterABadSettingsEntry) {
    bool laterRan = false;
    // Added after the configuration's own subscription, so an error escaping from the settings
    // could keep this one from running.
    titleData->OnGetTitleData.Subscribe([&](const TitleDataMap*) { laterRan = true; });
    TitleDataMap data = {{"settings_PROD1", R"({"GameConfigManager": {"KartRespawnTime": [1], "MaxCommonZones": 1}})"}};
    titleData->Refresh(&data, true);
    EXPECT_TRUE(laterRan);
    // The array does not fit KartRespawnTime, which keeps its 6, while MaxCommonZones behind it is
    // still applied: a misfit costs one field and not the whole entry.
    EXPECT_EQ(gameConfig->KartRespawnTime, 6);
    EXPECT_EQ(gameConfig->MaxCommonZones, 1);
}

}  // namespace
}  // namespace MarvaneTest
