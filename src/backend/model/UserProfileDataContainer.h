#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "progression/LeaderboardCommands.h"

namespace Model {

// "custom_value_to_date": the stored custom value to date.
struct UserValueToDateData {
    std::int32_t valueToDate = 0;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("valueToDate", &UserValueToDateData::valueToDate));
    }
};

// Profile values for analytics and the leaderboards: creation date, country and continent, the
// leaderboard continent, platform, local address, values to date and the custom value to date.
// At each full update it also checks the stored leaderboard record ("leaderboard_data").
class UserProfileDataContainer {
public:
    using Continent = ::Model::Leaderboards::ContinentCode;
    using Payload = GameBackend::GetPlayerCombinedInfoResultPayload;

    static constexpr const char CUSTOM_VALUE_TO_DATE_KEY[] = "custom_value_to_date";
    static constexpr const char LEADERBOARD_DATA_KEY[] = "leaderboard_data";

    // Values to date or the custom value to date changed.
    Engine::Event<UserProfileDataContainer&> OnValueToDateDataUpdated;

    // Country and continent of the profile's last location; none without locations.
    const std::optional<std::string>& CountryCode() const { return _countryCode; }
    const std::optional<Continent>& ContinentCode() const { return _continentCode; }
    const std::optional<Engine::WallTime>& Created() const { return _created; }
    // Country of the profile's first location.
    const std::optional<std::string>& CountryRegistration() const { return _countryRegistration; }
    // The continent whose leaderboard the player is on.
    const std::optional<Continent>& LeaderboardContinent() const { return _leaderboardContinent; }
    Engine::RuntimePlatform Platfrom() const { return _platform; }
    // The device's first local IPv4 address; empty when it has none.
    const std::string& IP() const { return _ip; }
    const std::optional<std::vector<GameBackend::ValueToDateModel>>& ValuesToDate() const { return _valuesToDate; }
    std::int32_t CustomValueToDate() const { return _customValueToDate; }

    // The full update: profile values, values to date, the custom value to date (written when
    // missing), platform and address, then the leaderboard record check.
    void Update(const Payload& infoResultPayload);
    // Takes the profile's values to date when they differ from the held ones.
    void UpdateValuesToDate(const Payload& infoResultPayload);
    // Sign-in: forgets the values to date and the custom value.
    void Reset();

private:
    void UpdateCustomValueToDate(const Payload& info);
    void CheckLeaderboardData(const GameBackend::UserDataMap& userData);

    std::optional<std::string> _countryCode;
    std::optional<Continent> _continentCode;
    std::optional<Engine::WallTime> _created;
    std::optional<std::string> _countryRegistration;
    std::optional<Continent> _leaderboardContinent;
    Engine::RuntimePlatform _platform = Engine::RuntimePlatform::LinuxPlayer;
    std::string _ip;
    std::optional<std::vector<GameBackend::ValueToDateModel>> _valuesToDate;
    std::int32_t _customValueToDate = 0;
    // The leaderboard reply checks this, so a mirror dropped at logout is never called back.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Model
