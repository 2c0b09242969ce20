#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/AppConfig.h"
#include "app/CoreSceneFixture.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/mobile/LocalNotifications.h"
#include "support/StandinFixture.h"
#include "telemetry/LocalNotificationRecords.h"

namespace {

using Marvane::Notifications::LocalNotificationsSerializer;
using Marvane::Notifications::Data::SerializableLocalNotification;

// The booted program (its registry's reminder service on the desktop's notifications in this
// test's folder) with a guest signed in to a real stand-in.
class NotificationsStandinTest : public SceneTest::CoreSceneFixture {
protected:
    void BeforeBoot() override {
        standin = std::make_unique<MarvaneTest::StandinProcess>();
        ASSERT_TRUE(standin->Running()) << standin->Error();
        Marvane::AppConfig::SetCurrent(standin->Config());
        http = std::make_unique<Http::CurlHttpClient>();
        Http::HttpClient::Override(http.get());
        // A weekday afternoon, outside the quiet hours.
        SetUtc(2026, 3, 2, 14, 0, 0);
    }
    void TearDown() override {
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendSession::ForgetAllCredentials();
        CoreSceneFixture::TearDown();
        Http::HttpClient::Override(nullptr);
        http.reset();
        standin.reset();
        Marvane::AppConfig::Reset();
    }

    void WaitForReplies() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            Frame(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (Marvane::BackendDirectAPI::RunningRequestCount() > 0 && std::chrono::steady_clock::now() < deadline);
        Frame(0.001f);
    }

    std::vector<SerializableLocalNotification> Stored() {
        std::vector<SerializableLocalNotification> records;
        std::string error;
        EXPECT_TRUE(
            LocalNotificationsSerializer::FromJson(Engine::PlayerPrefs::GetString("LocalNotifications"), records, error))
            << error;
        return records;
    }

    std::unique_ptr<MarvaneTest::StandinProcess> standin;
    std::unique_ptr<Http::CurlHttpClient> http;
};

TEST_F(NotificationsStandinTest, PausingSchedulesTheRemindersOnceAndResumingCancelsThem) {
    GameBackend::LoginWithCustomIDRequest login;
    login.CustomId = "notifications-" + std::to_string(::getpid());
    login.CreateAccount = true;
    bool signedIn = false;
    GameBackend::GameBackendClient::LoginWithCustomID(
        login, [&](const GameBackend::LoginResult&) { signedIn = true; },
        [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
    WaitForReplies();
    ASSERT_TRUE(signedIn);

    Mobile::DesktopNotificationsPlatform device(Engine::Application::PersistentDataPath());
    EXPECT_EQ(device.Channels(),
              (std::vector<std::string>{"marvane_reminders_channel_0", "marvane_rewards_bonuses_channel_0"}));
    EXPECT_TRUE(device.ScheduledEntries().empty());

    engine->SendApplicationPause(true);
    auto scheduled = device.ScheduledEntries();
    int playerReturn = 0, daily = 0;
    for (const auto& entry : scheduled) {
        (entry.channel == "marvane_reminders_channel_0" ? playerReturn : daily) += 1;
        Mobile::NotificationTime at;
        ASSERT_TRUE(Mobile::ParseLocalTime(entry.deliveryTime, at)) << entry.deliveryTime;
        int hour = static_cast<int>(
            std::chrono::duration_cast<std::chrono::hours>(at - std::chrono::floor<std::chrono::days>(at)).count());
        EXPECT_GE(hour, 9) << entry.deliveryTime;
        EXPECT_LT(hour, 22) << entry.deliveryTime;
        EXPECT_NE(entry.title, "Unknown") << "translated";
    }
    EXPECT_EQ(playerReturn, 1);
    EXPECT_EQ(daily, 5);
    EXPECT_EQ(Stored().size(), 6u);

    engine->SendApplicationPause(false);
    EXPECT_TRUE(device.ScheduledEntries().empty()) << "a resume cancels them";

    engine->SendApplicationPause(true);
    EXPECT_EQ(device.ScheduledEntries().size(), 6u);
    auto records = Stored();
    std::set<std::optional<std::int32_t>> ids;
    for (const auto& record : records) ids.insert(record.Id);
    EXPECT_EQ(records.size(), 6u);
    EXPECT_EQ(ids.size(), records.size()) << "no record twice";

    EXPECT_TRUE(logs->Contains("Could not resolve all push messaging dependencies: "));
    EXPECT_EQ(standin->Log().find("SubscribeToNotifications"), std::string::npos);
}

}  // namespace
