#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/QualityManager.h"
#include "app/VibrationManager.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/BackendSession.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "menus/ControlsDialogContext.h"
#include "menus/SettingsDialogContext.h"
#include "menus/SettingsViews.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "MenuStandinWorld.h"
#include "support/StandinClientFixture.h"
#include "telemetry/AnalyticsManager.h"

namespace MarvaneTest {
namespace {

using Marvane::Contexts::SettingsDialogContext;
using Marvane::Contexts::Controls::ControlsDialogContext;
using Marvane::Dialogs::DialogTypeId;
using nlohmann::json;

// The client's traffic as sent, passed on to the fixture's real client.
class RecordingHttp : public Http::IHttpClient {
public:
    // The wrapped client is held by reference and stays the fixture's property; it must live as
    // long as calls are passed through here.
    explicit RecordingHttp(Http::IHttpClient& inner) : _inner(inner) {}
    Http::RequestId Send(Http::HttpRequest request, Http::Completion onComplete) override {
        // Copied before the request is moved on, since nothing of it could be relied on
        // afterwards.
        sent.push_back(request);
        // The inner client's id is returned unchanged, which is why Abort can pass an id straight
        // through.
        return _inner.Send(std::move(request), std::move(onComplete));
    }
    void Abort(Http::RequestId id) override { _inner.Abort(id); }
    void Poll() override { _inner.Poll(); }
    std::size_t RunningCount() const override { return _inner.RunningCount(); }
    void Defer(std::function<void()> action) override { _inner.Defer(std::move(action)); }

    // The player-data writes that hold `key`.
    int WritesOf(const std::string& key) const {
        // Goes by part of the address, so host and prefix do not matter. A request counts once
        // however many keys it holds: one that writes two records adds one to the count of each.
        int count = 0;
        for (const auto& request : sent)
            if (request.url.find("Client/UpdateUserData") != std::string::npos &&
                json::parse(request.body, nullptr, false)["Data"].contains(key))
                ++count;
        return count;
    }

    std::vector<Http::HttpRequest> sent;

private:
    Http::IHttpClient& _inner;
};

// A signed-in new player with the settings and controls screens, against a stand-in over the
// authored content.
class SettingsStandinTest : public StandinClientFixture {
protected:
    static constexpr const char* SceneName = "SettingsStandinScene";

    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        recorder = std::make_unique<RecordingHttp>(*http);
        Http::HttpClient::Override(recorder.get());
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        Engine::UI::Input::ResetForTests();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::SettingsViews::RegisterAll();
        staticData = std::make_unique<Model::StaticDatas::StaticData>();
        std::string error;
        ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                                     *staticData, error))
            << error;
        // The loader is given a plain pointer, while the fixture keeps the ownership. TearDown
        // therefore sets it back to null before the data is freed.
        Model::StaticDatas::StaticDataLoader::SetCurrent(staticData.get());

        // The callback adds the managers these tests want on top of what the shared world
        // registers; the registry owns them and frees them with itself.
        auto world = MenuStandinWorld::Build(*engine, SceneName, shop, authentication, [](Marvane::ServiceLocator& registry) {
            registry.AddOwned(std::make_unique<Marvane::QualityManager>());
            registry.AddOwned(std::make_unique<Marvane::VibrationManager>());
            registry.AddOwned(std::make_unique<Marvane::AnalyticsManager>());
        });
        data = world.data;
        dialogs = world.dialogs;
        Frame();

        const std::string playerId = SignInNewAccount("settings-" + std::to_string(::getpid()));
        ASSERT_FALSE(playerId.empty());
        ASSERT_NO_FATAL_FAILURE(Load());
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        I18n::LocalizationSystem::ResetForTests();
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        StandinClientFixture::TearDown();
        // Released last, because the override set in SetUp points at this object while the fixture
        // shuts down.
        recorder.reset();
    }

    // The whole player, as after a sign-in, into a blank mirror; the traffic record starts anew.
    void Load() {
        data->ResetUser();
        GameBackend::LoginResult login;
        // The login result is rebuilt from the running session, so the after-login loading can be
        // repeated for the same player without signing in again.
        login.PlayerId = Marvane::BackendSession::PlayerId();
        login.SessionTicket = Marvane::BackendSession::SessionTicket();
        bool loaded = false;
        authentication.UpdateUserAfterLogin(login, [&] { loaded = true; });
        Settle();
        ASSERT_TRUE(loaded);
        // Cleared last, once the loading has settled, so that its own requests do not enter a
        // test's count.
        recorder->sent.clear();
    }
    // Frames in real time until the client has no request running.
    void Settle() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // At least one frame runs before the count is looked at, which gives work put off to the
        // next frame the chance to become a request. After ten seconds the loop gives up without
        // an error, and the caller's checks then fail.
        do {
            Frame(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (recorder->RunningCount() > 0 && std::chrono::steady_clock::now() < deadline);
        // A few frames more let the handlers of the last replies, and what they put off, run to
        // their end.
        for (int i = 0; i < 3; ++i) Frame(0.001f);
    }
    // The stand-in's own copy of a player record.
    json Stored(const std::string& key) {
        Http::HttpResponse response =
            standin->Post("Client/GetUserData", json{{"Keys", {key}}}.dump(),
                          {{"X-EntityToken", Marvane::BackendSession::EntityToken()}});
        json reply = json::parse(response.body, nullptr, false);
        // The record's value is JSON text inside the JSON reply, so it is parsed a second time. A
        // key that was never written gives JSON null.
        auto record = reply["data"]["Data"].find(key);
        if (record == reply["data"]["Data"].end()) return nullptr;
        return json::parse((*record)["Value"].get<std::string>(), nullptr, false);
    }
    template <typename T>
    T* Open(DialogTypeId type) {
        // Null when the dialog opened is not a T. The frame after opening lets the new screen run
        // before a test touches it.
        auto* screen = dynamic_cast<T*>(dialogs->Open(type));
        Frame();
        return screen;
    }
    ::Model::User& User() { return *data->CurrentUser(); }
    static void Flip(SwitchToggle* toggle) { toggle->Toggle()->SetIsOn(!toggle->Toggle()->isOn()); }

    std::unique_ptr<RecordingHttp> recorder;
    std::unique_ptr<Model::StaticDatas::StaticData> staticData;
    Marvane::DataManager* data = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Core::Managers::ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
};

TEST_F(SettingsStandinTest, TheKmSwitchIsStoredOnceOnClosingAndNotAtAllWhenUnchanged) {
    // Fixes the starting value, so that the flip below is known to lead to false.
    ASSERT_TRUE(User().SettingsDataContainer().AdditionalSettings.useKm);
    auto* screen = Open<SettingsDialogContext>(DialogTypeId::SettingsDialog);
    ASSERT_NE(screen, nullptr);
    screen->OnBackClick();
    Settle();
    // Closing without a change must not write, even though closing is what stores a change.
    EXPECT_EQ(recorder->WritesOf("settings_additional"), 0);

    screen = Open<SettingsDialogContext>(DialogTypeId::SettingsDialog);
    Flip(screen->_useKmToggle);
    Settle();
    // The flip alone sends nothing yet; the write waits for the screen to close.
    EXPECT_EQ(recorder->WritesOf("settings_additional"), 0);
    screen->OnBackClick();
    Settle();
    EXPECT_EQ(recorder->WritesOf("settings_additional"), 1);
    // The whole record is written, not just the changed field: the notification setting goes along
    // with its value true.
    EXPECT_EQ(Stored("settings_additional"), (json{{"useKm", false}, {"showAllBattleNotifications", true}}));

    // The next sign-in reads it back.
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_FALSE(User().SettingsDataContainer().AdditionalSettings.useKm);
}

TEST_F(SettingsStandinTest, TheControlsAreStoredOnClosingAndReadBackByTheNextSignIn) {
    auto* screen = Open<ControlsDialogContext>(DialogTypeId::ControlsDialog);
    ASSERT_NE(screen, nullptr);
    // Two steps forward take a new player's control type to Swipes.
    screen->OnNextContolTypeClick();
    screen->OnNextContolTypeClick();
    screen->_steerSlider->SetValue(10);
    Settle();
    EXPECT_EQ(recorder->WritesOf("settings_controls"), 0);
    screen->OnExitButtonClick();
    Settle();
    EXPECT_EQ(recorder->WritesOf("settings_controls"), 1);
    json stored = Stored("settings_controls");
    EXPECT_EQ(stored["controlType"], "Swipes");
    EXPECT_EQ(stored["driftOption"], "SwipeDrifting");
    // The slider's position is not what is stored: position 10 becomes a steer value of 1.625. The
    // drift option was not set here either, but follows from the chosen control type.
    EXPECT_FLOAT_EQ(stored["steer"].get<float>(), 1.625f);

    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_EQ(User().SettingsDataContainer().Controls().controlType, Marvane::ControlType::Swipes);
    EXPECT_EQ(recorder->WritesOf("settings_controls"), 0);
}

TEST_F(SettingsStandinTest, TheConsentSwitchStoresBothAnalyticsFlags) {
    ASSERT_TRUE(User().AnalyticsSettingsContainer().IsActiveTelemetry);
    auto* screen = Open<SettingsDialogContext>(DialogTypeId::SettingsDialog);
    ASSERT_TRUE(screen->_analyticsToggle->Toggle()->isOn());
    Flip(screen->_analyticsToggle);
    Settle();
    // Unlike the km switch, consent is stored at once, while the screen is still open. One switch
    // sets both flags.
    EXPECT_EQ(Stored("analytics_settings"), (json{{"isActiveTelemetry", false}, {"isActivePlayerEvents", false}}));
    screen->OnBackClick();
    Settle();
    ASSERT_NO_FATAL_FAILURE(Load());
    // Read after a fresh load, so both values come from the stored record and not from the
    // screen's change in memory.
    EXPECT_FALSE(User().AnalyticsSettingsContainer().IsActiveTelemetry);
    EXPECT_FALSE(User().AnalyticsSettingsContainer().IsActivePlayerEvents);
}

}  // namespace
}  // namespace MarvaneTest
