/*
 * Builds the fixed set of leaderboard definitions and picks the one that applies to a user, along
 * with the cup colour and picture for a placement. The container's constructor fills its list
 * once, and the lookups then scan it without changing it. A continent lookup first turns the
 * user's optional continent into a definite one, then searches for the board carrying it.
 * Statistic names for the continent boards come from the same function that other code can call,
 * so a board and its statistic share one spelling.
 */
#include "backend/staticdata/LeaderboardStaticData.h"

#include "backend/model/User.h"
#include "platform/engine/Log.h"

namespace Model::Leaderboards {

// The position in the array is the enum's number, so the two lists must keep the same order and
// length. A number outside 0 to 6 gives an empty string.
std::string ContinentName(ContinentCode code) {
    static const char* const names[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
    int index = static_cast<int>(code);
    return index >= 0 && index < 7 ? names[index] : "";
}

// EU gives "TotalPointsByContinent_PROD_EU". A code outside the enum leaves just the prefix, which
// matches no board built here.
std::string ContinentLeaderboardStatistic(ContinentCode code) {
    return "TotalPointsByContinent_PROD_" + ContinentName(code);
}

}  // namespace Model::Leaderboards

namespace Model::StaticDatas {

namespace {
constexpr const char kGlobalPath[] = "TotalPoints";
constexpr const char kGlobalPathNew[] = "TotalPoints_PROD";
// Used for the log line only; the board names take their prefix from
// ContinentLeaderboardStatistic, so a change to one has to be made in both.
constexpr const char kLocalPath[] = "TotalPointsByContinent_PROD_";
}  // namespace

using Leaderboards::ContinentCode;
using Leaderboards::LeaderboardResetFrequencyTypeId;
using Leaderboards::LeaderboardTypeId;

LeaderboardContainerStaticData::LeaderboardContainerStaticData() {
    Engine::Debug::Log(std::string("Local leaderboards path: ") + kLocalPath);
    _items.emplace_back(LeaderboardTypeId::TotalPointsGlobal, kGlobalPath, LeaderboardResetFrequencyTypeId::Monthly,
                        std::nullopt);
    _items.emplace_back(LeaderboardTypeId::TotalPointsGlobalNew, kGlobalPathNew,
                        LeaderboardResetFrequencyTypeId::Monthly, std::nullopt);
    // Relies on the codes running without gaps from AF = 0 to SA = 6. A code added after SA is
    // skipped until this bound and the ContinentName array grow with it.
    for (int code = 0; code <= static_cast<int>(ContinentCode::SA); ++code) {
        auto continent = static_cast<ContinentCode>(code);
        _items.emplace_back(LeaderboardTypeId::TotalPointsByContinent,
                            ::Model::Leaderboards::ContinentLeaderboardStatistic(continent),
                            LeaderboardResetFrequencyTypeId::Monthly, continent);
    }
}

// The returned pointer refers to an element of this container's own list, so it must not be kept
// longer than the container.
const LeaderboardContainerStaticData::Definition* LeaderboardContainerStaticData::Get(const ::Model::User& user,
                                                                                       LeaderboardTypeId type) const {
    switch (type) {
        case LeaderboardTypeId::TotalPointsGlobal:
        case LeaderboardTypeId::TotalPointsGlobalNew:
            for (const auto& item : _items)
                if (item.Id() == type) return &item;
            return nullptr;
        case LeaderboardTypeId::TotalPointsByContinent:
            return GetLeaderboardDataByContinent(GetSupportedUserContinentCode(user));
    }
    // Reached only by a number outside the enum, since each named type returns from the switch.
    Engine::Debug::LogError("LeaderboardStaticData is null, leaderboardType: " +
                            std::to_string(static_cast<int>(type)) + ", for user: " + user.backendPlayerId);
    return nullptr;
}

ContinentCode LeaderboardContainerStaticData::GetSupportedUserContinentCode(const ::Model::User& user) {
    return GetSupportedUserContinentCode(const_cast<::Model::User&>(user).ProfileContainer().LeaderboardContinent());
}

ContinentCode LeaderboardContainerStaticData::GetSupportedUserContinentCode(std::optional<ContinentCode> continent) {
    return continent.value_or(ContinentCode::AF);
}

// Only continent boards are compared, and each of those holds a code, so an empty optional finds
// nothing. GetSupportedUserContinentCode supplies the fallback beforehand.
const LeaderboardContainerStaticData::Definition* LeaderboardContainerStaticData::GetLeaderboardDataByContinent(
    std::optional<ContinentCode> continent) const {
    for (const auto& item : _items) {
        if (item.Id() == LeaderboardTypeId::TotalPointsByContinent && item.GetContinentCode() == continent) return &item;
    }
    return nullptr;
}

Engine::Color LeaderboardSettingsStaticData::GetCupColor(PlacementType placement) const {
    for (const auto& setting : LeaderboardSettings)
        if (setting.PlacementType == placement) return setting.CupColor;
    return Engine::Color::White();
}

Engine::UI::SpriteRef LeaderboardSettingsStaticData::GetCupSprite(PlacementType placement) const {
    return placement == PlacementType::Other ? CommonTrophyIcon : DefaultTrophyIcon;
}

}  // namespace Model::StaticDatas
