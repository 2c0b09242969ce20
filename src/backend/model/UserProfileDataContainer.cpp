/*
 * Derives the player's countries, continent, spending values and leaderboard continent from a
 * sign-in payload. Update clears the location fields, refills them from the profile, refreshes the
 * spending values and finally compares the stored leaderboard continent with the current one. That
 * last step may finish in a callback, so the leaderboard continent can still change after Update
 * returns. Missing or unreadable leaderboard data leads to a new record, whereas an unreadable
 * spending record is kept.
 */
#include "backend/model/UserProfileDataContainer.h"

#include "backend/model/PlayerDataWriter.h"
#include "platform/engine/LocalAddress.h"
#include "platform/engine/Log.h"
#include "platform/json/BoundedJson.h"

namespace Model {

using ::Model::Leaderboards::CheckUserLeaderboardContinentCommand;
using ::Model::Leaderboards::ContinentName;
using ::Model::Leaderboards::SendUserLeaderboardDataToServerCommand;
using ::Model::Leaderboards::UserLeaderboardData;

namespace {

// Lets callers search without testing for missing data. The result refers either to the caller's
// map or to a shared empty one, so the payload must outlive its use.
const GameBackend::UserDataMap& Records(const std::optional<GameBackend::UserDataMap>& data) {
    static const GameBackend::UserDataMap none;
    return data ? *data : none;
}

// The backend's two-letter continent code ("EU") as a continent; none for any other text.
std::optional<UserProfileDataContainer::Continent> ParseContinent(const std::string& code) {
    // Tries each number from 0 to SA, so SA has to stay the highest continent value and the
    // numbers below it must be valid continents.
    for (int i = 0; i <= static_cast<int>(UserProfileDataContainer::Continent::SA); ++i) {
        auto continent = static_cast<UserProfileDataContainer::Continent>(i);
        if (ContinentName(continent) == code) return continent;
    }
    if (!code.empty()) Engine::Debug::LogWarning("Unknown continent code '" + code + "'");
    return std::nullopt;
}

std::string ContinentText(const std::optional<UserProfileDataContainer::Continent>& continent) {
    return continent ? ContinentName(*continent) : "null";
}

// "leaderboard_data"; anything that does not read counts as no record.
std::optional<UserLeaderboardData> ReadLeaderboardData(const GameBackend::UserDataMap& userData) {
    auto it = userData.find(UserProfileDataContainer::LEADERBOARD_DATA_KEY);
    if (it == userData.end()) return std::nullopt;
    auto json = BoundedJson::Parse(it->second.Value);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    UserLeaderboardData data;
    const auto* continent = JsonRecords::FindMember(json, "LeaderboardContinent");
    // A missing or null continent does not discard the record here; the field stays empty and
    // CheckLeaderboardData then treats it as having no record.
    if (continent != nullptr && !continent->is_null()) {
        int number = -1;
        std::string error;
        // The number is checked before the cast, so only 0 to SA can become a continent; -1 or SA
        // + 1 makes the whole record unreadable.
        if (!JsonRecords::Read(*continent, number, error) || number < 0 ||
            number > static_cast<int>(UserProfileDataContainer::Continent::SA)) {
            return std::nullopt;
        }
        data.LeaderboardContinent = static_cast<UserProfileDataContainer::Continent>(number);
    }
    const auto* version = JsonRecords::FindMember(json, "Version");
    if (version != nullptr && !version->is_null()) {
        std::string error;
        if (!JsonRecords::Read(*version, data.Version, error)) return std::nullopt;
    }
    return data;
}

}  // namespace

void UserProfileDataContainer::Update(const Payload& info) {
    // Cleared first so that a payload without a profile or locations does not keep values from the
    // previous sign-in.
    _created.reset();
    _countryCode.reset();
    _countryRegistration.reset();
    _continentCode.reset();
    _leaderboardContinent.reset();
    if (info.PlayerProfile) {
        const auto& profile = *info.PlayerProfile;
        _created = profile.Created;
        // An empty location list is treated as no list: there is no first or last location.
        if (profile.Locations && !profile.Locations->empty()) {
            // The last location gives the current country and continent, the first the country of
            // registration: with "DE" followed by "JP", registration is "DE" and the current
            // country "JP".
            const auto& last = profile.Locations->back();
            _countryCode = last.CountryCode;
            _countryRegistration = profile.Locations->front().CountryCode;
            _continentCode = ParseContinent(last.ContinentCode);
            // A provisional value, used when no stored continent exists; CheckLeaderboardData may
            // replace it.
            _leaderboardContinent = _continentCode;
        }
    }
    UpdateValuesToDate(info);
    UpdateCustomValueToDate(info);
    _platform = Engine::Application::Platform();
    _ip = Engine::LocalAddress::FirstIPv4();
    if (_ip.empty()) Engine::Debug::LogWarning("No network adapters with an IPv4 address in the system!");
    // Has to come after the location block, as it reads both continents set there.
    CheckLeaderboardData(Records(info.UserData));
}

void UserProfileDataContainer::UpdateCustomValueToDate(const Payload& info) {
    GameBackend::Json record;
    bool present = false;
    if (ParseStoredRecord(Records(info.UserData), CUSTOM_VALUE_TO_DATE_KEY, record, present)) {
        UserValueToDateData parsed;
        std::string error;
        if (JsonRecords::Read(record, parsed, error)) {
            _customValueToDate = parsed.valueToDate;
            OnValueToDateDataUpdated.Raise(*this);
            return;
        }
        Engine::Debug::LogWarning(std::string("Stored record '") + CUSTOM_VALUE_TO_DATE_KEY + "' does not fit: " + error);
    }
    // `present` separates the two ways of getting here: a record that did not read, or none at
    // all. Only the second goes on to create one.
    if (present) {
        // A stored record that does not read is left as it is, never overwritten by a default.
        _customValueToDate = UserValueToDateData{}.valueToDate;
        return;
    }
    const auto& profile = info.PlayerProfile;
    // A missing profile or total gives 0, and that 0 is saved too, so the next payload that
    // carries the record takes the stored value instead of the profile's.
    _customValueToDate = profile && profile->TotalValueToDateInUSD
                             ? static_cast<std::int32_t>(*profile->TotalValueToDateInUSD)
                             : 0;
    UserValueToDateData data;
    data.valueToDate = _customValueToDate;
    PlayerDataWriter::Save(CUSTOM_VALUE_TO_DATE_KEY, JsonRecords::Write(data).dump());
}

void UserProfileDataContainer::UpdateValuesToDate(const Payload& info) {
    static const std::vector<GameBackend::ValueToDateModel> noValues;
    // Points into the payload, or at a static empty list when the profile has no values, so the
    // comparison below needs no null check.
    const auto* incoming = info.PlayerProfile && info.PlayerProfile->ValuesToDate ? &*info.PlayerProfile->ValuesToDate
                                                                                 : &noValues;
    // A missing profile counts as a change each time. The loop runs only when a previous list
    // exists and the sizes match, which makes indexing both lists valid.
    bool changed = !_valuesToDate || !info.PlayerProfile || _valuesToDate->size() != incoming->size();
    for (std::size_t i = 0; !changed && i < incoming->size(); ++i) {
        // Only totals are compared, position by position: [5, 10] against [5, 12] is a change,
        // while a difference in other fields alone is not.
        changed = (*_valuesToDate)[i].TotalValue != (*incoming)[i].TotalValue;
    }
    if (!changed) {
        Engine::Debug::Log("VALUE_DATE->Don't need update!!!");
        return;
    }
    // An empty list means a profile without values; no list at all means there was no profile.
    if (info.PlayerProfile) {
        _valuesToDate = *incoming;
    } else {
        _valuesToDate.reset();
    }
    Engine::Debug::Log(std::string("VALUE_DATE->Update!!! PlayerProfile is null: ") +
                       (info.PlayerProfile ? "False" : "True"));
    OnValueToDateDataUpdated.Raise(*this);
}

void UserProfileDataContainer::Reset() {
    // Set to an empty list rather than to none, so a following profile without values counts as
    // unchanged and raises no event.
    _valuesToDate = std::vector<GameBackend::ValueToDateModel>{};
    _customValueToDate = 0;
}

void UserProfileDataContainer::CheckLeaderboardData(const GameBackend::UserDataMap& userData) {
    std::optional<UserLeaderboardData> stored = ReadLeaderboardData(userData);
    if (!stored || !stored->LeaderboardContinent) {
        if (!_leaderboardContinent) {
            Engine::Debug::LogWarning("LEADERBOARD->No location continent; leaderboard_data is not written");
            return;
        }
        // With no stored continent to compare, the current one is written straight away, with
        // version 0.
        SendUserLeaderboardDataToServerCommand(*_leaderboardContinent, true, 0).Execute();
        return;
    }
    UserLeaderboardData record = *stored;
    // The result may arrive after this object is gone. The callback tests this weak pointer before
    // touching any member, and carries its own copy of `record` because the local one ends with
    // this call.
    std::weak_ptr<int> alive = _alive;
    CheckUserLeaderboardContinentCommand(record, [this, alive, record](
                                                     bool needUpdate,
                                                     const GameBackend::GetLeaderboardAroundPlayerResult& result) {
        if (alive.expired()) return;
        Engine::Debug::Log(std::string("LEADERBOARD->Set correct. NeedUpdate: ") + (needUpdate ? "True" : "False") +
                           ", lastLogin: " + ContinentText(_continentCode) +
                           ", userLeaderboardData: " + ContinentText(record.LeaderboardContinent));
        if (!needUpdate) {
            // The stored continent is confirmed and replaces the provisional one from the
            // location; nothing is sent.
            _leaderboardContinent = record.LeaderboardContinent;
            return;
        }
        // No entry means the player is not on the stored board this season: as at the top
        // position, the player moves to the board of the current location.
        int position = result.Leaderboard.empty() ? 0 : result.Leaderboard.front().Position;
        // At position 3, for example, the player stays on the stored board and the record is sent
        // again with the version of the returned leaderboard. Position 0 leads to the other
        // branch, which switches to the current continent with version 0.
        if (position != 0) {
            _leaderboardContinent = record.LeaderboardContinent;
            SendUserLeaderboardDataToServerCommand(*record.LeaderboardContinent, false,
                                                   static_cast<std::int32_t>(result.Version))
                .Execute();
        } else {
            // May become empty when the location is unknown; in that case nothing is written and
            // the stored record stays.
            _leaderboardContinent = _continentCode;
            if (_continentCode) {
                SendUserLeaderboardDataToServerCommand(*_continentCode, true, 0).Execute();
            } else {
                Engine::Debug::LogWarning("LEADERBOARD->No location continent; leaderboard_data is not written");
            }
        }
        Engine::Debug::Log("LEADERBOARD->Position: " + std::to_string(position));
    }).Execute();
}

}  // namespace Model
