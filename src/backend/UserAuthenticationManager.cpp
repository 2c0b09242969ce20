#include "backend/UserAuthenticationManager.h"

#include <chrono>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendHelper.h"
#include "backend/DeviceManager.h"
#include "backend/LoginTypeSaver.h"
#include "backend/LoginWithDeviceId.h"
#include "backend/NoInternetController.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/AuthorizationDialogContext.h"
#include "menus/GoogleLogin.h"
#include "menus/LoadingDialogContext.h"
#include "menus/TermsDialogContext.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/json/JsonRecord.h"
#include "progression/QuestManager.h"
#include "progression/ResourcePanelManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

using Enumerators::AccountLoginType;
using Dialogs::DialogTypeId;

namespace {

std::string FormatExpiry(const std::optional<Engine::WallTime>& expiry) {
    if (!expiry) return "none";
    return JsonRecords::FormatUtc(*expiry);
}

}  // namespace

UserAuthenticationManager::UserAuthenticationManager() = default;
UserAuthenticationManager::~UserAuthenticationManager() = default;

void UserAuthenticationManager::SetGoogleLogin(std::unique_ptr<UI::Contexts::AccountSettings::GoogleLogin> login) {
    _googleLogin = std::move(login);
}

void UserAuthenticationManager::Init() {
    _googleLogin = std::make_unique<UI::Contexts::AccountSettings::GoogleLogin>();
    _logoutToken = OnLogout.Subscribe([] {
        if (auto* analytics = OptionalService<AnalyticsManager>()) analytics->LastSessionFinished(true);
    });
}

void UserAuthenticationManager::Dispose() {
    OnLogout.Unsubscribe(_logoutToken);
    _logoutToken = 0;
    _loginAttemptSequence = Utilities::KillSequence(_loginAttemptSequence);
}

bool UserAuthenticationManager::LoginAttemptsExceeded() const {
    return _loginAttempt >= LOGIN_ATTEMPTS && !BackendSession::IsSignedIn();
}

bool UserAuthenticationManager::IsEntityTokenExpired() const {
    if (!_entityTokenExpiration) return false;
    return Engine::Time::UtcNow() + std::chrono::hours(ENTITY_TOKEN_CHECK_HOURS_OFFSET) > *_entityTokenExpiration;
}

void UserAuthenticationManager::TryLogin() {
    Engine::Debug::Log("CONDITIONS->TryLogin");
    if (Engine::PlayerPrefs::GetInt(UI::Contexts::Terms::TermsDialogContext::TERMS_OF_SERVICE_ACCEPTED, 0) == 1) {
        Login();
        return;
    }
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) {
        dialogs->Open(DialogTypeId::TermsDialog,
                      std::make_shared<UI::Contexts::Terms::TermsDialogState>([this] { Login(); }, nullptr));
    }
}

void UserAuthenticationManager::Login() {
    ++_loginAttempt;
    AccountLoginType type = LoginTypeSaver().LoadAccountLoginType();
    if (type != AccountLoginType::None) {
        Engine::Debug::Log("<color=green>SILENT LOGIN</color>");
        SilentLogin(type);
        return;
    }
    OpenAuthorizationDialog();
}

void UserAuthenticationManager::OpenAuthorizationDialog() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return;
    for (DialogTypeId open : dialogs->GetDialoguesChain())
        if (open == DialogTypeId::AuthorizationDialog) return;
    auto state = std::make_shared<Dialogs::AuthorizationDialogState>();
    state->OnSuccess = [this](const GameBackend::LoginResult& result) { OnSuccessLogin(result); };
    state->OnConditionsPassed = [this] { LoadPreloader(); };
    state->OnError = [this](const AuthenticationStatus& status) { OnErrorLoginHandler(status); };
    dialogs->Open(DialogTypeId::AuthorizationDialog, std::move(state));
}

void UserAuthenticationManager::SilentLogin(AccountLoginType type) {
    std::function<void(const AuthenticationStatus&)> onError;
    if (_isUpdatingEntityToken) {
        onError = [this](const AuthenticationStatus&) { Logout(); };
    } else {
        onError = [this](const AuthenticationStatus& status) {
            OnErrorLoginHandler(status);
            OpenAuthorizationDialog();
        };
    }
    auto onSuccess = [this](const GameBackend::LoginResult& result) { OnSuccessSilentLogin(result); };
    switch (type) {
        case AccountLoginType::DeviceId:
            LoginDeviceId(onSuccess, onError);
            break;
        case AccountLoginType::Google:
            LoginSilentGoogle(onSuccess, onError);
            break;
        case AccountLoginType::Apple:
        case AccountLoginType::FaceBook:
        case AccountLoginType::None:
            // No silent sign-in exists for these here; the screen lets the player choose instead
            // of leaving the start hanging.
            Engine::Debug::LogWarning("No silent sign-in for login type " +
                                      std::string(Enumerators::EnumName(type)));
            if (_isUpdatingEntityToken) {
                onError(AuthenticationStatus{"No silent sign-in", AuthenticationStatus::AuthenticationStatusEnum::Error});
            } else {
                OpenAuthorizationDialog();
            }
            break;
    }
}

void UserAuthenticationManager::LoginDeviceId(std::function<void(const GameBackend::LoginResult&)> onSuccess,
                                              std::function<void(const AuthenticationStatus&)> onError) {
    auto* device = OptionalService<DeviceManager>();
    if (!device) {
        if (onError) onError(AuthenticationStatus{"No device identity", AuthenticationStatus::AuthenticationStatusEnum::Error});
        return;
    }
    LoginWithDeviceId(device->UniqueIdentifier(), device->PlatformId(), std::move(onSuccess), std::move(onError))
        .Execute();
}

void UserAuthenticationManager::LoginSilentGoogle(std::function<void(const GameBackend::LoginResult&)> onSuccess,
                                                  std::function<void(const AuthenticationStatus&)> onError) {
    if (!_googleLogin) return;
    _googleLogin->ExecuteQuickLogIn([](const std::string& text) { Engine::Debug::Log("<color=green>" + text + "</color>"); },
                                    std::move(onSuccess), std::move(onError));
}

void UserAuthenticationManager::OnSuccessSilentLogin(const GameBackend::LoginResult& result) {
    bool wasRefreshing = _isUpdatingEntityToken;
    LoginSuccess(result);
    if (!wasRefreshing) LoadPreloader();
}

void UserAuthenticationManager::LoginSuccess(const GameBackend::LoginResult& result) {
    std::optional<Engine::WallTime> expiry;
    if (result.EntityToken) expiry = result.EntityToken->TokenExpiration;
    Engine::Debug::Log("On login success. EntityTokenExpiration = " + FormatExpiry(expiry));
    Engine::Debug::Log("Signed in as backend player " + result.PlayerId);
    _isUpdatingEntityToken = false;
    _entityTokenExpiration = expiry;
    Engine::Debug::Log("NewPlayerCreated(PROD1)");
    BackendDirectAPI::NewPlayerCreated("PROD1", nullptr, nullptr);
    if (auto* titleData = OptionalService<TitleDataManager>()) {
        titleData->FetchTitleData(
            [this, result] {
                if (!BackendSession::IsSignedIn()) {
                    Engine::Debug::LogWarning("Client isn't logged in!!!");
                    return;
                }
                FocusReport();
                UpdateUserAfterLogin(result, nullptr);
            },
            [this](const std::string&) {
                Logout();
                ShowUnstableConnectionPopup();
            },
            true);
    }
    OnLoginSucceded.Raise();
}

void UserAuthenticationManager::ShowUnstableConnectionPopup() {
    auto* popups = OptionalService<NotificationManager>();
    if (!popups) return;
    std::string text = "popup_connection_error_unstable";
    if (auto* localization = OptionalService<LocalizationManager>()) text = localization->GetTranslation(text);
    popups->Open(DialogTypeId::ErrorDialog, std::make_shared<Dialogs::ErrorDialogState>(text), true);
}

void UserAuthenticationManager::FocusReport() {
    BackendDirectAPI::FocusReport(
        true,
        [](const EmptyResult&) {
            Engine::Debug::Log("FocusReport(true) reported");
            if (auto* data = OptionalService<DataManager>()) data->FetchUserQuestsAndShopDeals();
        },
        [](const BackendError& error) { Engine::Debug::LogWarning("Focus report failed: " + error.ErrorMessage); });
}

void UserAuthenticationManager::OnErrorLoginHandler(const AuthenticationStatus& status) {
    _loginAttemptSequence = Utilities::KillSequence(_loginAttemptSequence);
    OnLoginFailed.Raise();
    if (LoginAttemptsExceeded()) {
        auto* connectivity = NoInternetController::InstanceIfAny();
        bool offline = connectivity && connectivity->State() == ApplicationState::NoInternet;
        if (status.Status == AuthenticationStatus::AuthenticationStatusEnum::Canceled || offline) return;
        if (auto* popups = OptionalService<NotificationManager>())
            popups->Open(DialogTypeId::ErrorDialog, std::make_shared<Dialogs::ErrorDialogState>(status.AuthInfo));
        return;
    }
    Engine::Debug::LogError("Login failed: Trying to login again. Status: " +
                            std::string(AuthenticationStatusName(status.Status)) + ". Info: " + status.AuthInfo + " ");
    _loginAttemptSequence = Utilities::DoActionDelayed([this] { Login(); }, ATTEMPT_INTERVAL, false);
}

void UserAuthenticationManager::LoadPreloader() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return;
    auto* loading = dynamic_cast<Contexts::LoadingDialogContext*>(dialogs->Open(DialogTypeId::LoadingDialog));
    if (!loading) return;
    loading->LoadPreloader([] {
        auto* scenes = OptionalService<SceneManager>();
        if (!scenes) return;
        scenes->TryLoadMainMenu([] {
            if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->Open(DialogTypeId::LobbyDialog);
        });
    });
}

void UserAuthenticationManager::Logout() {
    Engine::Debug::Log("<color=green>Logging out...</color>");
    if (!_googleLogin) {
        LogoutInternal();
        return;
    }
    _googleLogin->ExecuteLogOut([this](bool stillSignedIn) {
        if (!stillSignedIn) {
            LogoutInternal();
            return;
        }
        const std::string message = "Failed to log out from Google!";
        Engine::Debug::LogError(message);
        if (auto* popups = OptionalService<NotificationManager>())
            popups->Open(DialogTypeId::ErrorDialog, std::make_shared<Dialogs::ErrorDialogState>(message));
    });
}

void UserAuthenticationManager::LogoutInternal() {
    OnLogout.Raise();
    BackendDirectAPI::OnLogoutHandler();
    BackendSession::ForgetAllCredentials();
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseAll();
    if (auto* shop = OptionalService<Core::Managers::ShopManager>()) shop->Reset();
    if (auto* data = OptionalService<DataManager>()) data->ResetUser();
    if (auto* quests = OptionalService<QuestManager>()) quests->Reset();
    if (auto* panels = OptionalService<ResourcePanelManager>(); panels && panels->ResourcePanel())
        panels->ResourcePanel()->Disable();
    if (auto* analytics = OptionalService<AnalyticsManager>()) analytics->Reset();
    if (auto* tutorial = OptionalService<TutorialManager>()) tutorial->Reset();
    LoginTypeSaver().DeleteLoginData();
    _loginAttempt = 0;
    TryLogin();
}

void UserAuthenticationManager::FetchAllData() {
    if (!BackendSession::IsSignedIn()) return;
    auto reload = [this] {
        GetPlayerCombinedInfo([this](const GameBackend::GetPlayerCombinedInfoResultPayload& info) {
            auto* data = OptionalService<DataManager>();
            if (data && data->CurrentUser()) {
                data->CurrentUser()->UpdateData(info);
                data->UserStatistics()->Apply(info);
                data->FetchUserQuestsAndShopDeals();
            }
            if (auto* shop = OptionalService<Core::Managers::ShopManager>()) {
                shop->GetStoreItems();
                shop->ApplyUserInventory(info.UserInventory);
            }
            if (data) data->GetLeaderboardRewardInstance(nullptr, nullptr, &info);
            OnFetchedAllData.Raise();
        });
    };
    if (IsEntityTokenExpired()) {
        UpdateEntityToken(reload);
    } else {
        reload();
    }
}

void UserAuthenticationManager::UpdateUserAfterLogin(const GameBackend::LoginResult& result,
                                                     std::function<void()> onSuccess) {
    GetPlayerCombinedInfo(
        [this, result, onSuccess](const GameBackend::GetPlayerCombinedInfoResultPayload& info) {
            UpdateUser(info, result);
            if (auto* shop = OptionalService<Core::Managers::ShopManager>()) {
                shop->GetStoreItems();
                shop->ApplyUserInventory(info.UserInventory);
            }
            if (onSuccess) onSuccess();
            if (_updateEntityTokenCallback) {
                auto callback = std::move(_updateEntityTokenCallback);
                _updateEntityTokenCallback = nullptr;
                callback();
            }
        },
        // Without the player the loading screen would wait for ever; start over as a failed
        // title-data load does.
        [this](const BackendError&) {
            Logout();
            ShowUnstableConnectionPopup();
        });
    if (auto* data = OptionalService<DataManager>(); data && data->CurrentUser())
        data->CurrentUser()->TermsDataContainer().AcceptTerms();
}

void UserAuthenticationManager::UpdateUser(const GameBackend::GetPlayerCombinedInfoResultPayload& info,
                                           const GameBackend::LoginResult& result) {
    auto* data = OptionalService<DataManager>();
    if (data) data->UpdateUserAfterLogin(info, result);
    OnPlayerDataUpdatedAfterLogin.Raise(result);
    if (data && data->CurrentUser())
        BackendHelper::UpdatePlayerAvatarHelmet(static_cast<int>(data->CurrentUser()->Customization().SelectedSettings.suit));
}

void UserAuthenticationManager::CheckEntityTokenAndDoAction(std::function<void()> action) {
    auto* scenes = OptionalService<SceneManager>();
    bool inMainMenu = scenes && scenes->CurrentScene() == SceneType::Main && scenes->LoadedScene() == SceneType::Main &&
                      !scenes->IsLoading();
    if (IsEntityTokenExpired() && !_isUpdatingEntityToken && inMainMenu) {
        UpdateEntityToken(std::move(action));
        return;
    }
    if (action) action();
}

void UserAuthenticationManager::UpdateEntityToken(std::function<void()> callback) {
    Engine::Debug::LogWarning("Entity Token Expired! Updating it...");
    AccountLoginType type = LoginTypeSaver().LoadAccountLoginType();
    if (type != AccountLoginType::None) {
        _isUpdatingEntityToken = true;
        _updateEntityTokenCallback = std::move(callback);
        SilentLogin(type);
        return;
    }
    Engine::Debug::LogError("lastAccountLoginType = None. Cannot Update Entity Token.");
    _updateEntityTokenCallback = nullptr;
    _isUpdatingEntityToken = false;
    if (callback) callback();
}

GameBackend::GetPlayerCombinedInfoRequestParams UserAuthenticationManager::FullInfoParameters() {
    GameBackend::GetPlayerCombinedInfoRequestParams p;
    p.GetUserVirtualCurrency = true;
    p.GetUserAccountInfo = true;
    p.GetUserData = true;
    p.GetUserInventory = true;
    p.GetUserReadOnlyData = true;
    p.GetPlayerProfile = true;
    GameBackend::PlayerProfileViewConstraints constraints;
    constraints.ShowTotalValueToDateInUsd = true;
    constraints.ShowValuesToDate = true;
    constraints.ShowLocations = true;
    constraints.ShowAvatarUrl = true;
    constraints.ShowCreated = true;
    p.ProfileConstraints = constraints;
    p.GetPlayerStatistics = true;
    p.GetTitleData = true;
    return p;
}

GameBackend::GetPlayerCombinedInfoRequestParams UserAuthenticationManager::ShortInfoParameters() {
    GameBackend::GetPlayerCombinedInfoRequestParams p;
    p.GetUserData = true;
    p.GetUserInventory = true;
    p.GetUserReadOnlyData = true;
    p.GetUserVirtualCurrency = true;
    p.GetPlayerProfile = true;
    GameBackend::PlayerProfileViewConstraints constraints;
    constraints.ShowTotalValueToDateInUsd = true;
    constraints.ShowValuesToDate = true;
    p.ProfileConstraints = constraints;
    return p;
}

void UserAuthenticationManager::GetPlayerCombinedInfo(CombinedInfoCallback onSuccess,
                                                      CombinedInfoErrorCallback onError) {
    GameBackend::GetPlayerCombinedInfoRequest request;
    request.InfoRequestParameters = FullInfoParameters();
    GetPlayerCombinedInfoInternal(request, std::move(onSuccess), std::move(onError));
}

void UserAuthenticationManager::GetPlayerCombinedInfoShort(CombinedInfoCallback onSuccess,
                                                           CombinedInfoErrorCallback onError) {
    GameBackend::GetPlayerCombinedInfoRequest request;
    request.InfoRequestParameters = ShortInfoParameters();
    GetPlayerCombinedInfoInternal(request, std::move(onSuccess), std::move(onError));
}

void UserAuthenticationManager::GetPlayerCombinedInfoInternal(const GameBackend::GetPlayerCombinedInfoRequest& request,
                                                              CombinedInfoCallback onSuccess,
                                                              CombinedInfoErrorCallback onError) {
    GameBackend::GameBackendClient::GetPlayerCombinedInfo(
        request,
        [onSuccess](const GameBackend::GetPlayerCombinedInfoResult& result) {
            if (onSuccess) onSuccess(result.InfoResultPayload);
        },
        [onError](const BackendError& error) {
            Engine::Debug::LogError(error.ErrorMessage);
            if (onError) onError(error);
        });
}

}  // namespace Marvane
