#include "backend/UserAuthenticationManager.h"

#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace Marvane {

void UserAuthenticationManager::TryLogin() { Engine::Debug::Log("CONDITIONS->TryLogin"); }

void UserAuthenticationManager::FetchAllData() {}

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
