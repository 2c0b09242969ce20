#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/model/AccountsInfoContainer.h"
#include "backend/model/AnalyticalSingleEventsDataContainer.h"
#include "backend/model/CustomizationSettingsContainer.h"
#include "backend/model/BattlePassProgressContainer.h"
#include "backend/model/CalendarEventsProgressContainer.h"
#include "backend/model/UserAnalyticsContainer.h"
#include "backend/model/UserDailyRewards.h"
#include "backend/model/UserGameResourceContainer.h"
#include "backend/model/UserPerksDataContainer.h"
#include "backend/model/UserKartsDataContainer.h"
#include "backend/model/UserProfileDataContainer.h"
#include "backend/model/UserProgressContainer.h"
#include "backend/model/UserSettingsDataContainer.h"
#include "backend/model/UserStatistics.h"
#include "backend/model/UserTermsDataContainer.h"
#include "backend/model/UserTutorialDataContainer.h"
#include "backend/staticdata/Lootbox.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Model {

// The hosted backend's session context of a sign-in.
struct SessionContext {
    std::string PlayerId;
    std::string SessionTicket;
    std::string EntityToken;
};

// The client's mirror of what the hosted backend stores about the signed-in player. It only hands
// the combined player info to its containers, in a fixed order; each container parses its own
// records and writes them back itself. Containers live as long as the User.
class User {
public:
    using Payload = GameBackend::GetPlayerCombinedInfoResultPayload;

    User() = default;
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    Engine::Event<User&> OnUpdated;
    Engine::Event<User&> OnShortUpdated;
    Engine::Event<const std::string&> OnNameChanged;

    std::string Name;
    std::string backendPlayerId;

    UserGameResourceContainer& GameResourceContainer() { return _gameResources; }
    UserPerksDataContainer& PerksDataContainer() { return _perks; }
    UserKartsDataContainer& KartsDataContainer() { return _karts; }
    UserSettingsDataContainer& SettingsDataContainer() { return _settings; }
    UserTermsDataContainer& TermsDataContainer() { return _terms; }
    CustomizationSettingsContainer& Customization() { return _customization; }
    UserStatistics& Statistics() { return _statistics; }
    UserProfileDataContainer& ProfileContainer() { return _profile; }
    UserDailyRewards& DailyRewards() { return _dailyRewards; }
    Marvane::Users::AccountsInfoContainer& AccountsContainer() { return _accounts; }
    UserAnalyticsContainer& AnalyticsSettingsContainer() { return _analytics; }
    UserProgressContainer& ProgressContainer() { return _progress; }
    ::Model::BattlePassProgressContainer& BattlePassProgressContainer() { return _battlePass; }
    CalendarEventsProgressContainer& CalendarEventsProgress() { return _calendarEvents; }
    ::Model::AnalyticalSingleEventsDataContainer& AnalyticalSingleEventsDataContainer() { return _singleEvents; }
    UserTutorialDataContainer& TutorialDataContainer() { return _tutorial; }

    // Squad size of favourite karts; 3 once signed in.
    std::int32_t NumberOfStationKartSlots = 0;
    std::optional<SessionContext> AuthenticationContext;
    // The "LeaderboardsTop10" item last found in the inventory; cleared by the screen that claims it.
    std::optional<GameBackend::ItemInstance> LastFetchedLeaderboardReward;
    // Loot boxes granted locally, not yet known to the backend.
    std::vector<Marvane::Model::Lootbox> Lootboxes;

    // The full update after a sign-in: forgets the remembered read-only versions, takes everything,
    // reads the analytics flags, then raises OnUpdated.
    void UpdateAfterLogin(const Payload& player, const GameBackend::LoginResult& loginResult);
    // Full take-over; ends with the short update.
    void UpdateData(const Payload& player);
    // The light update: wallet and the versioned read-only records; raises OnShortUpdated.
    void UpdateDataShort(const Payload& player);
    void ResetData();
    // Takes a new display name, cut to PlayerNameValidation's length; raises OnNameChanged when it differs.
    void ChangeUserName(const std::string& name);

private:
    UserGameResourceContainer _gameResources;
    UserPerksDataContainer _perks;
    UserKartsDataContainer _karts{*this};
    UserSettingsDataContainer _settings;
    UserTermsDataContainer _terms;
    CustomizationSettingsContainer _customization;
    UserStatistics _statistics;
    UserProfileDataContainer _profile;
    UserDailyRewards _dailyRewards;
    Marvane::Users::AccountsInfoContainer _accounts;
    UserAnalyticsContainer _analytics;
    UserProgressContainer _progress;
    ::Model::BattlePassProgressContainer _battlePass;
    CalendarEventsProgressContainer _calendarEvents;
    ::Model::AnalyticalSingleEventsDataContainer _singleEvents;
    UserTutorialDataContainer _tutorial;
};

}  // namespace Model
