/*
 * Spreads one combined payload over the player's containers. UpdateAfterLogin runs UpdateData,
 * which in turn ends with UpdateDataShort, so a sign-in passes through all three, while a light
 * refresh enters at the last. Container updates run inside Step, so a standard exception in one
 * does not keep the others from their share. During a sign-in OnShortUpdated is therefore raised
 * before OnUpdated, and a name change is announced before either.
 */
#include "backend/model/User.h"

#include <exception>

#include "app/OptionalService.h"
#include "backend/PlayerNameValidation.h"
#include "backend/TitleDataManager.h"
#include "platform/engine/Log.h"

namespace Model {

namespace {
// An absent record map reads as an empty one, so containers need no case for it. The empty map is
// static because a reference to it is returned.
const GameBackend::UserDataMap& Records(const std::optional<GameBackend::UserDataMap>& data) {
    static const GameBackend::UserDataMap none;
    return data ? *data : none;
}

// One container's share of an update. Containers read a stored record that does not parse as
// missing; should one still throw on outside data, the rest of the update runs all the same.
template <typename F>
void Step(const char* container, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        // Whatever the container changed before throwing stays changed; nothing is rolled back.
        Engine::Debug::LogWarning(std::string(container) + " skipped a stored record: " + e.what());
    }
}
}  // namespace

void User::UpdateAfterLogin(const Payload& player, const GameBackend::LoginResult& loginResult) {
    Engine::Debug::Log("LEVEL_PROGRESS->Update after login");
    // Must come before UpdateData: a version remembered from an earlier sign-in could be equal or
    // higher, and the new player's records would then be skipped as old.
    ResetData();
    UpdateData(player);
    SessionContext context;
    context.PlayerId = loginResult.PlayerId;
    context.SessionTicket = loginResult.SessionTicket;
    if (loginResult.EntityToken) context.EntityToken = loginResult.EntityToken->EntityToken;
    AuthenticationContext = context;
    // The analytics flags are read only here; neither UpdateData nor UpdateDataShort touches them.
    Step("UserAnalyticsContainer", [&] { _analytics.Update(Records(player.UserData)); });
    NumberOfStationKartSlots = 3;
    if (auto* titleData = Marvane::OptionalService<Marvane::TitleDataManager>()) {
        titleData->Refresh(player.TitleData ? &*player.TitleData : nullptr, true);
    }
    // Raised last, so handlers find the session context, the kart slots and the refreshed title
    // data in place.
    OnUpdated.Raise(*this);
}

void User::UpdateData(const Payload& player) {
    // Stays empty when any link to the display name is absent, and the empty name then replaces
    // the one held.
    std::string displayName;
    if (player.AccountInfo && player.AccountInfo->TitleInfo && player.AccountInfo->TitleInfo->DisplayName) {
        displayName = *player.AccountInfo->TitleInfo->DisplayName;
    }
    ChangeUserName(displayName);
    const auto& readOnly = Records(player.UserReadOnlyData);
    if (player.AccountInfo) backendPlayerId = player.AccountInfo->PlayerId;
    // A non-empty id from the player profile wins over the one from the account info; with neither
    // present the previous id stays.
    if (player.PlayerProfile && !player.PlayerProfile->PlayerId.empty()) backendPlayerId = player.PlayerProfile->PlayerId;
    // The selected suit is read again from "customization_settings" by the short update below.
    _customization.Reset();
    Step("AccountsInfoContainer", [&] { _accounts.Update(player.AccountInfo); });
    Step("UserSettingsDataContainer", [&] { _settings.Update(Records(player.UserData)); });
    Step("UserTermsDataContainer", [&] { _terms.Update(Records(player.UserData)); });
    Step("UserPerksDataContainer", [&] { _perks.Update(Records(player.UserData), player.UserInventory); });
    // The profile is served twice in a full update: here from the whole payload, and again by
    // UpdateValuesToDate at the end of the short update, after the other containers have taken
    // their data.
    Step("UserProfileDataContainer", [&] { _profile.Update(player); });
    Step("AnalyticalSingleEventsDataContainer", [&] { _singleEvents.Update(Records(player.UserData)); });
    Step("UserTutorialDataContainer", [&] { _tutorial.Update(readOnly, Records(player.UserData)); });
    UpdateDataShort(player);
}

void User::UpdateDataShort(const Payload& player) {
    const auto& readOnly = Records(player.UserReadOnlyData);
    Step("UserGameResourceContainer", [&] { _gameResources.Update(player.UserVirtualCurrency); });
    Step("UserKartsDataContainer", [&] { _karts.Update(Records(player.UserData), player.UserInventory); });
    // On a light refresh the customization was not reset, so this completes the owned suits and
    // leaves the local selection alone, unless that suit is not owned.
    Step("CustomizationSettingsContainer", [&] { _customization.Update(Records(player.UserData), player.UserInventory); });
    Step("UserDailyRewards", [&] { _dailyRewards.Update(readOnly, player.UserReadOnlyDataVersion); });
    Step("UserProgressContainer", [&] { _progress.Update(readOnly, player.UserReadOnlyDataVersion); });
    Step("BattlePassProgressContainer", [&] { _battlePass.Update(readOnly, player.UserReadOnlyDataVersion); });
    Step("CalendarEventsProgressContainer", [&] { _calendarEvents.Update(readOnly, player.UserReadOnlyDataVersion); });
    Step("UserProfileDataContainer", [&] { _profile.UpdateValuesToDate(player); });
    OnShortUpdated.Raise(*this);
}

// For the battle pass and the calendar events this forgets only the version; their progress stays
// readable until the next take. The customization is not reset here but in UpdateData, since each
// full update reads the selection again.
void User::ResetData() {
    _progress.Reset();
    _profile.Reset();
    _battlePass.Reset();
    _calendarEvents.Reset();
    _dailyRewards.Reset();
}

void User::ChangeUserName(const std::string& name) {
    if (Name == name) return;
    Name = Marvane::PlayerNameValidation::Truncate(name);
    // Name is assigned before the event, so handlers that read it from the User see the new value.
    OnNameChanged.Raise(Name);
}

}  // namespace Model
