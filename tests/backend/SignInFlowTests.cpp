/*
 * Follows a player's way from TryLogin to the loaded profile, with each backend reply given by
 * hand through a fake HTTP client. Sign-in leads to title data, and title data to the player load;
 * a test moves the chain on with Reply or breaks it with Refuse. The fixture records the service's
 * events in a journal, the requests in the fake client and popup texts in ErrorRecorder, and the
 * tests compare these with the open dialogs. Saved terms and a saved login type decide whether
 * TryLogin shows a screen or signs in silently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FakeHttpClient.h"
#include "app/AppConfig.h"
#include "app/dialogs/DialogTestFixture.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendHelper.h"
#include "backend/BackendSession.h"
#include "backend/DeviceManager.h"
#include "backend/GameConfigManager.h"
#include "backend/LoginTypeSaver.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "backend/UserAuthenticationManager.h"
#include "menus/AuthorizationDialogContext.h"
#include "menus/TermsDialogContext.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/QuestManager.h"

namespace {

using DialogTest::DialogFixture;
using DialogTest::TestDialogContext;
using Marvane::AuthenticationStatus;
using Marvane::UserAuthenticationManager;
using Marvane::Dialogs::DialogTypeId;
using Marvane::Enumerators::AccountLoginType;
using nlohmann::json;

// An error popup that remembers what it was asked to say.
class ErrorRecorder : public Marvane::Dialogs::BaseDialogContext, public Marvane::INotificationsDialog {
public:
    // Shared by all recorders, because the dialog system creates the component itself and a test
    // never holds the instance. It outlives each test, so SetUp has to empty it.
    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }

protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override {
        // The cast gives null for other kinds of state, which are then ignored.
        if (auto error = std::dynamic_pointer_cast<Marvane::Dialogs::ErrorDialogState>(state))
            Messages().push_back(error->Message);
    }
};

// The sign-in service among the dialog world's services, every backend call answered by the
// fake HTTP client. The terms, sign-in, loading and lobby screens are recording test screens, so
// the flow can be followed without their own behaviour.
class SignInFlow : public DialogFixture {
protected:
    static constexpr const char* kDeviceId = "device-under-test";

    // Configuration, device id and screen templates are set before the services are initialised.
    // The journal's subscriptions come last, so it starts empty in each test.
    void SetUp() override {
        DialogFixture::SetUp();
        http = std::make_unique<MarvaneTest::FakeHttpClient>();
        Marvane::AppConfig config;
        config.BackendUri = "https://functions.example/api/";
        config.LocalFunctionServer = "";
        config.GameBackendUri = "https://backend.example/";
        // Each backend function that the flow may call is given its own access key.
        for (const char* name : {"NewPlayerCreated", "FocusReport", "GetQuestsProgress", "GetAchievementsProgress",
                                 "GetPersonalizedStoreItems"})
            config.FunctionAccessKeys[name] = std::string("K-") + name;
        Marvane::AppConfig::SetCurrent(config);
        Marvane::BackendSession::ForgetAllCredentials();
        // Stored beforehand so that the guest sign-in sends a known CustomId.
        Engine::PlayerPrefs::SetString(Marvane::DeviceManager::LOGIN_DEVICE_ID_KEY, kDeviceId);

        for (DialogTypeId id : {DialogTypeId::TermsDialog, DialogTypeId::AuthorizationDialog, DialogTypeId::LoadingDialog,
                                DialogTypeId::LobbyDialog})
            Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(id),
                                                [](Engine::GameObject& root) { root.AddComponent<TestDialogContext>(); });
        Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(DialogTypeId::ErrorDialog),
                                            [](Engine::GameObject& root) { root.AddComponent<ErrorRecorder>(); });
        ErrorRecorder::Messages().clear();

        auto* registry = Marvane::ServiceLocator::Instance();
        // The braced list is evaluated completely before the loop starts, so all five services are
        // registered before the first Init runs. The sign-in service is added and initialised
        // after them.
        for (auto* service : std::initializer_list<Marvane::IService*>{
                 registry->AddOwned(std::make_unique<Core::Managers::GameConfigManager>()),
                 registry->AddOwned(std::make_unique<Marvane::TitleDataManager>()),
                 registry->AddOwned(std::make_unique<Core::Managers::ShopManager>()),
                 registry->AddOwned(std::make_unique<Marvane::DeviceManager>()),
                 registry->AddOwned(std::make_unique<Marvane::QuestManager>())})
            service->Init();
        auth = registry->AddOwned(std::make_unique<UserAuthenticationManager>());
        auth->Init();
        auth->OnLogout.Subscribe([this] { journal.push_back("logout"); });
        auth->OnLoginSucceded.Subscribe([this] { journal.push_back("login succeeded"); });
        auth->OnLoginFailed.Subscribe([this] { journal.push_back("login failed"); });
        auth->OnPlayerDataUpdatedAfterLogin.Subscribe(
            [this](const GameBackend::LoginResult&) { journal.push_back("player loaded"); });
    }

    // The fake client is released last, so it is still there while the base fixture tears its
    // world down.
    void TearDown() override {
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendSession::ForgetAllCredentials();
        Marvane::AppConfig::Reset();
        DialogFixture::TearDown();
        http.reset();
    }

    // Sets the same stored value the terms dialog uses; without it TryLogin stops at the terms and
    // sends nothing.
    static void AcceptTermsOnDevice() {
        Engine::PlayerPrefs::SetInt(UI::Contexts::Terms::TermsDialogContext::TERMS_OF_SERVICE_ACCEPTED, 1);
    }
    // A saved type is what makes TryLogin sign in silently; without one it opens the sign-in
    // screen.
    static void SaveLoginType(AccountLoginType type) { Marvane::LoginTypeSaver().SaveAccountLoginType(type); }

    // The paths of the requests sent so far, in order, without the address's host part.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& sent : http->sent) {
            std::string url = sent.request.url;
            for (const char* base : {"https://backend.example/", "https://functions.example/"})
                if (url.rfind(base, 0) == 0) url = url.substr(std::string(base).size());
            // Drops the query; when there is no '?', find returns npos and the whole path stays.
            url = url.substr(0, url.find('?'));
            paths.push_back(url);
        }
        return paths;
    }
    // Counts answered and unanswered requests alike, so the number keeps growing over a test
    // unless http->sent is cleared.
    int Count(const std::string& path) const {
        auto paths = Paths();
        return static_cast<int>(std::count(paths.begin(), paths.end(), path));
    }
    // The newest unanswered request to `path`.
    std::size_t Pending(const std::string& path) const {
        auto paths = Paths();
        // Walks backwards because a path can occur several times, as with repeated sign-ins. The
        // index is unsigned, so it is tested before it is lowered, and an empty list skips the
        // loop.
        for (std::size_t i = paths.size(); i-- > 0;)
            if (paths[i] == path && !http->sent[i].finished) return i;
        // This marks the test as failed without stopping it, and the caller goes on with index 0.
        ADD_FAILURE() << "no pending request to " << path;
        return 0;
    }
    void Reply(const std::string& path, const json& data) { http->ReplyEnvelope(Pending(path), 200, data); }
    // The message is what the sign-in failure should finally show in the popup.
    void Refuse(const std::string& path, const std::string& message) {
        http->ReplyEnvelope(Pending(path), 400,
                            {{"HttpCode", 400}, {"HttpStatus", "BadRequest"}, {"Error", 1001}, {"ErrorMessage", message}});
    }

    // The token test passes its own expiry; the other tests use the default date.
    static json SignInReply(const std::string& expiry = "2030-01-01T00:00:00Z", bool created = false) {
        return {{"PlayerId", "P1"},
                {"SessionTicket", "ticket-1"},
                {"NewlyCreated", created},
                {"EntityToken", {{"Entity", {{"Id", "P1"}, {"Type", "title_player_account"}}},
                                 {"EntityToken", "entity-1"},
                                 {"TokenExpiration", expiry}}}};
    }
    // Empty data is enough for the title data step to pass and the chain to go on. The same holds
    // for the empty player payload below.
    static json TitleReply() { return {{"Data", json::object()}}; }
    static json CombinedReply() { return {{"InfoResultPayload", json::object()}}; }

    // Answers the whole chain after the sign-in reply.
    void CompleteChain() {
        // The order is fixed: the player request does not exist until the title data has been
        // answered, so swapping the two lines would leave Pending with nothing to find.
        Reply("Client/GetTitleData", TitleReply());
        Reply("Client/GetPlayerCombinedInfo", CombinedReply());
    }

    bool IsOpen(DialogTypeId type) const {
        auto chain = dialogs->GetDialoguesChain();
        return std::find(chain.begin(), chain.end(), type) != chain.end();
    }
    // Tells one open dialog from several of the same type stacked up, which IsOpen cannot.
    int OpenCount(DialogTypeId type) const {
        auto chain = dialogs->GetDialoguesChain();
        return static_cast<int>(std::count(chain.begin(), chain.end(), type));
    }

    std::unique_ptr<MarvaneTest::FakeHttpClient> http;
    // Owned by the registry, which took the unique_ptr; this is only a borrowed pointer.
    UserAuthenticationManager* auth = nullptr;
    std::vector<std::string> journal;
};

TEST_F(SignInFlow, TermsDialogComesFirstOnAFreshDeviceAndAcceptingItOpensTheSignInScreen) {
    auth->TryLogin();
    EXPECT_TRUE(IsOpen(DialogTypeId::TermsDialog));
    EXPECT_FALSE(IsOpen(DialogTypeId::AuthorizationDialog));
    EXPECT_TRUE(http->sent.empty());

    AcceptTermsOnDevice();
    // Clears away the terms dialog of the first attempt, which would otherwise still be found by
    // the check after the second.
    dialogs->CloseAll();
    auth->TryLogin();
    EXPECT_FALSE(IsOpen(DialogTypeId::TermsDialog));
    EXPECT_TRUE(IsOpen(DialogTypeId::AuthorizationDialog));
}

TEST_F(SignInFlow, SavedGuestSignsInSilentlyAndOpensTheLoadingScreenBeforeThePlayerArrives) {
    AcceptTermsOnDevice();
    SaveLoginType(AccountLoginType::DeviceId);
    auth->TryLogin();

    ASSERT_EQ(Paths(), std::vector<std::string>{"Client/LoginWithCustomID"});
    json body = json::parse(http->sent[0].request.body);
    EXPECT_EQ(body["CustomId"], kDeviceId);
    EXPECT_EQ(body["CreateAccount"], true);
    EXPECT_EQ(body["CustomTags"]["Environment"], "PROD1");
    EXPECT_TRUE(body["CustomTags"].contains("Platform"));
    EXPECT_TRUE(body["CustomTags"].contains("BuildVersion"));
    EXPECT_FALSE(IsOpen(DialogTypeId::AuthorizationDialog));

    Reply("Client/LoginWithCustomID", SignInReply());
    // The loading screen depends on the sign-in reply alone: title data is still unanswered and
    // the player has not been requested.
    EXPECT_TRUE(IsOpen(DialogTypeId::LoadingDialog));
    EXPECT_EQ(Count("Client/GetPlayerCombinedInfo"), 0);
}

TEST_F(SignInFlow, SuccessChainRunsInOrderAndTheAvatarFollowsTheLoadedPlayer) {
    AcceptTermsOnDevice();
    SaveLoginType(AccountLoginType::DeviceId);
    auth->TryLogin();
    Reply("Client/LoginWithCustomID", SignInReply());
    // The title data request does not wait for the new-player call, which is still unanswered
    // here. That call is expected even though the reply says NewlyCreated is false.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"Client/LoginWithCustomID", "api/NewPlayerCreated",
                                                 "Client/GetTitleData"}));
    EXPECT_EQ(json::parse(http->sent[1].request.body), json("PROD1"));
    // Both keys end in the environment name, so each environment has its own minimum build and
    // maintenance switch.
    EXPECT_EQ(json::parse(http->sent[2].request.body)["Keys"],
              (json{"MinBuildNumber_PROD1", "MaintenanceMode_PROD1"}));
    EXPECT_EQ(journal, std::vector<std::string>{"login succeeded"});

    Reply("Client/GetTitleData", TitleReply());
    // One title data reply releases three requests at once. The checks below rely on their order:
    // index 3 is the focus report and the last one carries the accepted terms.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"Client/LoginWithCustomID", "api/NewPlayerCreated",
                                                 "Client/GetTitleData", "api/FocusReport",
                                                 "Client/GetPlayerCombinedInfo", "Client/UpdateUserData"}));
    // The terms are written without waiting for the player.
    EXPECT_NE(http->sent.back().request.body.find("terms"), std::string::npos);
    EXPECT_EQ(json::parse(http->sent[3].request.body), json(true));

    Reply("Client/GetPlayerCombinedInfo", CombinedReply());
    EXPECT_EQ(journal, (std::vector<std::string>{"login succeeded", "player loaded"}));
    ASSERT_EQ(Count("Client/UpdateAvatarUrl"), 1);
    // The empty player payload names no avatar, and "0" is what gets written.
    EXPECT_EQ(json::parse(http->sent[Pending("Client/UpdateAvatarUrl")].request.body)["ImageUrl"], "0");
    // The store was not among the requests listed above, so it is the player load that sets it
    // off.
    EXPECT_EQ(Count("Client/GetStoreItems"), 1);

    // The focus report's success fetches the quests (and the rest of the player's daily data).
    Reply("api/FocusReport", json::object());
    EXPECT_EQ(Count("api/GetQuestsProgress"), 1);
}

TEST_F(SignInFlow, ThreeFailedSilentAttemptsASecondApartThenThePopupWithTheBackendsMessage) {
    AcceptTermsOnDevice();
    SaveLoginType(AccountLoginType::DeviceId);
    auth->TryLogin();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_EQ(Count("Client/LoginWithCustomID"), attempt);
        Refuse("Client/LoginWithCustomID", "The account is locked");
        // Every failed attempt falls back to the screen, but never stacks a second one.
        EXPECT_EQ(OpenCount(DialogTypeId::AuthorizationDialog), 1);
        // Half a second must not trigger a retry; the further 0.6 seconds bring the total to 1.1
        // and so past the one-second wait. After the third failure the same time passes without a
        // fourth request.
        Frame(0.5f);
        EXPECT_EQ(Count("Client/LoginWithCustomID"), attempt) << "the next attempt waits a whole second";
        Frame(0.6f);
    }
    EXPECT_EQ(Count("Client/LoginWithCustomID"), 3);
    EXPECT_TRUE(auth->LoginAttemptsExceeded());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "login failed"), 3);
    EXPECT_TRUE(IsOpen(DialogTypeId::AuthorizationDialog));
    // Only the first two failures announce another try; the third one opens the popup instead, and
    // that is why a single message is recorded.
    EXPECT_EQ(logs->Count("Login failed: Trying to login again. Status: Error. Info: The account is locked "), 2);
    EXPECT_EQ(ErrorRecorder::Messages(), std::vector<std::string>{"The account is locked"});
}

TEST_F(SignInFlow, FailedTitleDataOrPlayerLoadLogsOutAndSaysTheConnectionIsUnstable) {
    // The first pass breaks the chain at the title data, the second one step later at the player
    // load. Both must end in the same state.
    for (bool failPlayer : {false, true}) {
        SCOPED_TRACE(failPlayer ? "player load fails" : "title data fails");
        // Requests and journal are emptied so that the lookups and counts concern this pass only.
        http->sent.clear();
        journal.clear();
        AcceptTermsOnDevice();
        // Has to be saved again in each pass, because the logout in the previous one set it back
        // to None.
        SaveLoginType(AccountLoginType::DeviceId);
        auth->TryLogin();
        Reply("Client/LoginWithCustomID", SignInReply());
        if (failPlayer) {
            Reply("Client/GetTitleData", TitleReply());
            Refuse("Client/GetPlayerCombinedInfo", "storage failed");
        } else {
            Refuse("Client/GetTitleData", "storage failed");
        }
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "logout"), 1);
        EXPECT_FALSE(Marvane::BackendSession::IsSignedIn());
        EXPECT_EQ(Marvane::LoginTypeSaver().LoadAccountLoginType(), AccountLoginType::None);
        ASSERT_EQ(ErrorRecorder::Messages().size(), 1u);
        // The player sees the translated connection text, not the backend's "storage failed".
        EXPECT_EQ(ErrorRecorder::Messages()[0], localization->GetTranslation("popup_connection_error_unstable"));
        ErrorRecorder::Messages().clear();
        // The road starts over at the sign-in screen (the terms stay accepted).
        EXPECT_TRUE(IsOpen(DialogTypeId::AuthorizationDialog));
        // Closes the popup and the sign-in screen so that the second pass does not find dialogs
        // left by the first.
        notifications->CloseSpecificDialog(DialogTypeId::ErrorDialog);
        dialogs->CloseAll();
    }
}

TEST_F(SignInFlow, TokenAboutToExpireIsRenewedOnlyInTheMainMenuAndTheActionWaitsForTheReload) {
    AcceptTermsOnDevice();
    SaveLoginType(AccountLoginType::DeviceId);
    auth->TryLogin();
    // Expires in 59 minutes of the manual clock.
    auto expiry = Engine::Time::UtcNow() + std::chrono::minutes(59);
    std::string text = JsonRecords::FormatUtc(expiry);
    Reply("Client/LoginWithCustomID", SignInReply(text));
    CompleteChain();
    // Counts as expired with 59 minutes still to run: the check works with a margin, so that the
    // token is renewed ahead of time.
    ASSERT_TRUE(auth->IsEntityTokenExpired());

    int ran = 0;
    // Boot scene: the call goes ahead with the old token.
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Count("Client/LoginWithCustomID"), 1);

    // Moves the game to the main menu, where the same helper call now holds the action back and
    // starts a second sign-in.
    scenes->SetCurrentScene(Marvane::SceneType::Main);
    scenes->OnSceneLoadedInternal("MainScene");
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(auth->IsUpdatingEntityToken());
    ASSERT_EQ(Count("Client/LoginWithCustomID"), 2);
    // Taken before the reply because the screen from the first sign-in may still be open; what
    // matters is that the number does not grow.
    int loadingScreens = OpenCount(DialogTypeId::LoadingDialog);

    Reply("Client/LoginWithCustomID", SignInReply("2031-01-01T00:00:00Z"));
    EXPECT_EQ(OpenCount(DialogTypeId::LoadingDialog), loadingScreens) << "a refresh opens no loading screen";
    Reply("Client/GetTitleData", TitleReply());
    // A new token alone is not enough: the action still waits after sign-in and title data, and
    // runs once the player has been reloaded.
    EXPECT_EQ(ran, 1);
    Reply("Client/GetPlayerCombinedInfo", CombinedReply());
    EXPECT_EQ(ran, 1 + 1);
    EXPECT_FALSE(auth->IsEntityTokenExpired());
}

TEST_F(SignInFlow, RefreshWithoutASavedLoginTypeRunsTheActionAtOnce) {
    int ran = 0;
    // With no saved type there is no way to sign in again, so the caller's action is run at once
    // instead of being lost.
    auth->UpdateEntityToken([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(http->sent.empty());
    EXPECT_TRUE(logs->Contains("lastAccountLoginType = None. Cannot Update Entity Token."));
    EXPECT_FALSE(auth->IsUpdatingEntityToken());
}

TEST_F(SignInFlow, FailedRefreshLogsOut) {
    AcceptTermsOnDevice();
    SaveLoginType(AccountLoginType::DeviceId);
    auth->TryLogin();
    Reply("Client/LoginWithCustomID", SignInReply());
    CompleteChain();
    journal.clear();
    // A null action is allowed; the refresh can be started for its own sake.
    auth->UpdateEntityToken(nullptr);
    Refuse("Client/LoginWithCustomID", "expired");
    // The journal holds exactly one entry, so a refused refresh logs out without also reporting a
    // failed login or retrying like the silent sign-in.
    EXPECT_EQ(journal, (std::vector<std::string>{"logout"}));
    EXPECT_FALSE(auth->IsUpdatingEntityToken() && Marvane::BackendSession::IsSignedIn());
}

TEST_F(SignInFlow, LogoutAbortsCallsForgetsTheLoginKindAndReturnsToTheSignInScreen) {
    AcceptTermsOnDevice();
    SaveLoginType(AccountLoginType::DeviceId);
    auth->TryLogin();
    Reply("Client/LoginWithCustomID", SignInReply());
    CompleteChain();
    ASSERT_TRUE(Marvane::BackendSession::IsSignedIn());
    // The index is looked up before the logout, since Pending skips finished requests and could
    // not find the aborted call afterwards.
    std::size_t focusReport = Pending("api/FocusReport");

    auth->Logout();
    EXPECT_TRUE(http->sent[focusReport].finished) << "running function calls are aborted";
    EXPECT_FALSE(Marvane::BackendSession::IsSignedIn());
    EXPECT_EQ(Marvane::LoginTypeSaver().LoadAccountLoginType(), AccountLoginType::None);
    EXPECT_EQ(auth->LoginAttempt(), 1) << "the count restarts and TryLogin made one attempt";
    // The terms are still accepted but the login type is gone, so the new TryLogin ends at the
    // sign-in screen instead of signing in silently.
    EXPECT_TRUE(IsOpen(DialogTypeId::AuthorizationDialog));
    EXPECT_FALSE(IsOpen(DialogTypeId::LoadingDialog));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "logout"), 1);
}

}  // namespace
