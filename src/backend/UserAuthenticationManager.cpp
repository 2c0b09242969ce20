#include "backend/UserAuthenticationManager.h"

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "menus/GoogleLogin.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/ShopManager.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace Marvane {

UserAuthenticationManager::UserAuthenticationManager() = default;
UserAuthenticationManager::~UserAuthenticationManager() = default;

void UserAuthenticationManager::Init() { _googleLogin = std::make_unique<UI::Contexts::AccountSettings::GoogleLogin>(); }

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
            popups->Open(Dialogs::DialogTypeId::ErrorDialog, std::make_shared<Dialogs::ErrorDialogState>(message));
    });
}

void UserAuthenticationManager::LogoutInternal() {
    OnLogout.Raise();
    BackendSession::ForgetAllCredentials();
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseAll();
    TryLogin();
}

void UserAuthenticationManager::TryLogin() { Engine::Debug::Log("CONDITIONS->TryLogin"); }

void UserAuthenticationManager::FetchAllData() {
    if (!BackendSession::IsSignedIn()) return;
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
}

void UserAuthenticationManager::UpdateUserAfterLogin(const GameBackend::LoginResult& result,
                                                     std::function<void()> onSuccess) {
    GetPlayerCombinedInfo([this, result, onSuccess](const GameBackend::GetPlayerCombinedInfoResultPayload& info) {
        UpdateUser(info, result);
        if (auto* shop = OptionalService<Core::Managers::ShopManager>()) {
            shop->GetStoreItems();
            shop->ApplyUserInventory(info.UserInventory);
        }
        if (onSuccess) onSuccess();
    });
    if (auto* data = OptionalService<DataManager>(); data && data->CurrentUser())
        data->CurrentUser()->TermsDataContainer().AcceptTerms();
}

void UserAuthenticationManager::UpdateUser(const GameBackend::GetPlayerCombinedInfoResultPayload& info,
                                           const GameBackend::LoginResult& result) {
    if (auto* data = OptionalService<DataManager>()) data->UpdateUserAfterLogin(info, result);
    OnPlayerDataUpdatedAfterLogin.Raise(result);
}

void UserAuthenticationManager::CheckEntityTokenAndDoAction(std::function<void()> action) {
    if (action) action();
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
