#include <gtest/gtest.h>

#include "TitleDataTestFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::Constants;
using Marvane::TitleDataMap;
using nlohmann::json;

class TitleDataManagerTest : public TitleDataTestFixture {};

TEST_F(TitleDataManagerTest, InitExpectsThirteenKeysInOrderAllAbsent) {
    const std::vector<std::string> expected = {
        "settings_PROD1",          "RarityPartsCounts_PROD1", "KartsVehicleStats_PROD1", "WeaponSettings_PROD1",
        "BoosterSettings_PROD1",   "AchievementLevels_PROD1", "BuffSettings_PROD1",      "XpTable_PROD1",
        "MinBuildNumber_PROD1",    "CalendarEvents_PROD1",    "Perks_PROD1",             "WZStationSettings_PROD1",
        "Leaderboards_PROD1"};
    ASSERT_EQ(titleData->TitleDataKeys().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(titleData->TitleDataKeys()[i].first, expected[i]);
        EXPECT_FALSE(titleData->TitleDataKeys()[i].second);
    }
    EXPECT_EQ(titleData->TitleData(), nullptr);
    EXPECT_EQ(titleData->TitleSettings(), nullptr);
}

TEST_F(TitleDataManagerTest, TheEventUpdatesPresenceBeforeLaterSubscribersAndWarnsPerMissingKey) {
    bool perksSeen = true;
    int events = 0;
    titleData->OnGetTitleData.Subscribe([&](const TitleDataMap* data) {
        ++events;
        perksSeen = titleData->ContainsKey(Constants::TITLEDATA_PERKS);
        EXPECT_NE(data, nullptr);
    });
    TitleDataMap map = {{"settings_PROD1", "{}"}, {"XpTable_PROD1", "[0,10]"}};
    titleData->Refresh(&map, true);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(perksSeen);
    EXPECT_TRUE(titleData->ContainsKey("XpTable_PROD1"));
    EXPECT_EQ(logs->Count("TitleData doesn't contain key: Perks_PROD1. Local data will be used."), 1);
    EXPECT_EQ(logs->Count("TitleData doesn't contain key: "), 11);
}

TEST_F(TitleDataManagerTest, SettingsAreKeptWhenAbsentAndDroppedWhenNotAnObject) {
    TitleDataMap first = {{"settings_PROD1", R"({"GameConfigManager": {"MaxCommonZones": 2}})"}};
    titleData->Refresh(&first, false);
    ASSERT_NE(titleData->TitleSettings(), nullptr);
    TitleDataMap without = {{"XpTable_PROD1", "[]"}};
    titleData->Refresh(&without, false);
    ASSERT_NE(titleData->TitleSettings(), nullptr);
    EXPECT_TRUE(titleData->TitleSettings()->contains("GameConfigManager"));
    EXPECT_EQ(titleData->TitleData()->size(), 1u);
    for (const char* bad : {"[1,2]", "{broken", "17"}) {
        titleData->Refresh(&first, false);
        TitleDataMap broken = {{"settings_PROD1", bad}};
        titleData->Refresh(&broken, false);
        EXPECT_EQ(titleData->TitleSettings(), nullptr) << bad;
    }
    int events = 0;
    titleData->OnGetTitleData.Subscribe([&](const TitleDataMap* data) {
        ++events;
        EXPECT_EQ(data, nullptr);
    });
    titleData->Refresh(nullptr, true);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(titleData->TitleData(), nullptr);
    EXPECT_TRUE(logs->Contains("Title data settings failed to parse"));
}

TEST_F(TitleDataManagerTest, MinimumFetchAsksForTwoKeysAndInstallsThemWithoutTheEvent) {
    int events = 0;
    titleData->OnGetTitleData.Subscribe([&](const TitleDataMap*) { ++events; });
    Marvane::BackendSession::SignIn("p1", "token-A");
    bool succeeded = false;
    titleData->FetchTitleData([&] { succeeded = true; }, nullptr, true);
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(Last().request.url, "https://backend.example/Client/GetTitleData");
    EXPECT_EQ(Last().Header("X-EntityToken"), "token-A");
    EXPECT_EQ(json::parse(Last().request.body),
              json({{"Keys", {"MinBuildNumber_PROD1", "MaintenanceMode_PROD1"}}}));
    EXPECT_FALSE(titleData->FetchedBuildVersion());

    http->ReplyEnvelope(0, 200,
                        {{"Data", {{"MinBuildNumber_PROD1", Build(0)}, {"MaintenanceMode_PROD1", R"({"GameMaintenance":{}})"}}}});
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(titleData->TitleData()->size(), 2u);
    EXPECT_EQ(titleData->TitleSettings(), nullptr);
    EXPECT_TRUE(titleData->ContainsKey("MaintenanceMode_PROD1"));
    EXPECT_EQ(titleData->TitleDataKeys().back().first, "MaintenanceMode_PROD1");
    EXPECT_TRUE(titleData->FetchedBuildVersion());

    // Later full fetches check the maintenance key too.
    titleData->FetchTitleData(nullptr, nullptr, false);
    EXPECT_EQ(Last().request.body, "{}");
    http->ReplyEnvelope(1, 200, {{"Data", {{"settings_PROD1", "{}"}}}});
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(titleData->ContainsKey("MaintenanceMode_PROD1"));
    EXPECT_TRUE(logs->Contains("TitleData doesn't contain key: MaintenanceMode_PROD1"));
}

TEST_F(TitleDataManagerTest, ClientFetchDoesNothingWhileNobodyIsSignedIn) {
    int calls = 0;
    titleData->FetchTitleData([&] { ++calls; }, [&](const std::string&) { ++calls; }, false);
    EXPECT_TRUE(http->sent.empty());
    http->Poll();
    EXPECT_EQ(calls, 0);
}

TEST_F(TitleDataManagerTest, FetchErrorIsLoggedAndLeavesTheDataAsItWas) {
    TitleDataMap before = {{"settings_PROD1", "{}"}};
    titleData->Refresh(&before, true);
    Marvane::BackendSession::SignIn("p1", "token-A");
    std::string message;
    titleData->FetchTitleData(nullptr, [&](const std::string& m) { message = m; }, false);
    http->ReplyEnvelope(0, 401, {{"HttpCode", 401}, {"Error", 1074}, {"ErrorMessage", "NotAuthenticated"}});
    EXPECT_EQ(message, "NotAuthenticated");
    EXPECT_TRUE(logs->Contains("FetchTitleData Error: NotAuthenticated"));
    EXPECT_EQ(titleData->TitleData()->size(), 1u);
    EXPECT_TRUE(titleData->ContainsKey("settings_PROD1"));
}

TEST_F(TitleDataManagerTest, ServerFetchCarriesTheCredentialAndTheGameplayCallbackAlwaysRuns) {
    int callbacks = 0;
    titleData->RefreshServerBeforeGameplay([&] { ++callbacks; });
    EXPECT_EQ(Last().request.url, "https://backend.example/Server/GetTitleData");
    EXPECT_EQ(Last().Header("X-ServerCredential"), "server-secret");
    int tokens = 1;
    Last().Header("X-EntityToken", &tokens);
    EXPECT_EQ(tokens, 0);
    http->Fail(0, "Couldn't connect to server");
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(logs->Contains("Couldn't connect to server"));

    titleData->RefreshServerBeforeGameplay([&] { ++callbacks; });
    http->ReplyEnvelope(1, 200, {{"Data", {{"Perks_PROD1", "[]"}}}});
    EXPECT_EQ(callbacks, 2);
    EXPECT_TRUE(titleData->ContainsKey("Perks_PROD1"));
}

TEST_F(TitleDataManagerTest, NonTextEntriesAreKeptAsTheirJsonText) {
    titleData->RefreshServer();
    http->ReplyEnvelope(0, 200, {{"Data", {{"XpTable_PROD1", json::array({0, 100})}}}});
    EXPECT_EQ(titleData->TitleData()->at("XpTable_PROD1"), "[0,100]");
    titleData->RefreshServer();
    http->ReplyEnvelope(1, 200, {{"Data", 7}});
    EXPECT_TRUE(logs->Contains("does not fit its result"));
}

}  // namespace
}  // namespace MarvaneTest
