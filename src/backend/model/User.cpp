#include "backend/model/User.h"

#include "backend/PlayerNameValidation.h"
#include "platform/engine/Log.h"

namespace Model {

namespace {
const GameBackend::UserDataMap& Records(const std::optional<GameBackend::UserDataMap>& data) {
    static const GameBackend::UserDataMap none;
    return data ? *data : none;
}
}  // namespace

void User::UpdateAfterLogin(const Payload& player, const GameBackend::LoginResult& loginResult) {
    Engine::Debug::Log("LEVEL_PROGRESS->Update after login");
    ResetData();
    UpdateData(player);
    SessionContext context;
    context.PlayerId = loginResult.PlayerId;
    context.SessionTicket = loginResult.SessionTicket;
    if (loginResult.EntityToken) context.EntityToken = loginResult.EntityToken->EntityToken;
    AuthenticationContext = context;
    _analytics.Update(Records(player.UserData));
    NumberOfStationKartSlots = 3;
    OnUpdated.Raise(*this);
}

void User::UpdateData(const Payload& player) {
    std::string displayName;
    if (player.AccountInfo && player.AccountInfo->TitleInfo && player.AccountInfo->TitleInfo->DisplayName) {
        displayName = *player.AccountInfo->TitleInfo->DisplayName;
    }
    ChangeUserName(displayName);
    if (player.AccountInfo) backendPlayerId = player.AccountInfo->PlayerId;
    if (player.PlayerProfile && !player.PlayerProfile->PlayerId.empty()) backendPlayerId = player.PlayerProfile->PlayerId;
    _terms.Update(Records(player.UserData));
    _perks.Update(Records(player.UserData), player.UserInventory);
    _singleEvents.Update(Records(player.UserData));
    UpdateDataShort(player);
}

void User::UpdateDataShort(const Payload& player) {
    const auto& readOnly = Records(player.UserReadOnlyData);
    _gameResources.Update(player.UserVirtualCurrency);
    _dailyRewards.Update(readOnly, player.UserReadOnlyDataVersion);
    _progress.Update(readOnly, player.UserReadOnlyDataVersion);
    OnShortUpdated.Raise(*this);
}

void User::ResetData() {
    _progress.Reset();
    _dailyRewards.Reset();
}

void User::ChangeUserName(const std::string& name) {
    if (Name == name) return;
    Name = Marvane::PlayerNameValidation::Truncate(name);
    OnNameChanged.Raise(Name);
}

}  // namespace Model
