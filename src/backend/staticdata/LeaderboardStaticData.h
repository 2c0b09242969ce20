#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"

namespace Model {
class User;
}

namespace Model::Leaderboards {

// The hosted backend's continent codes, stored by number in "leaderboard_data".
enum class ContinentCode : int { AF = 0, AN = 1, AS = 2, EU = 3, NA = 4, OC = 5, SA = 6 };

// The two-letter code of a continent ("EU").
std::string ContinentName(ContinentCode code);
// The board statistic of a continent: "TotalPointsByContinent_PROD_" followed by its code.
std::string ContinentLeaderboardStatistic(ContinentCode code);

}  // namespace Model::Leaderboards

namespace Model::StaticDatas::Leaderboards {

using ::Model::Leaderboards::ContinentCode;

enum class LeaderboardTypeId : int { TotalPointsGlobal = 0, TotalPointsGlobalNew = 1, TotalPointsByContinent = 2 };
enum class LeaderboardResetFrequencyTypeId : int { Manually = 0, Hourly = 1, Daily = 2, Weekly = 3, Monthly = 4 };

// One board: which kind, its statistic on the hosted backend, how often it starts a new version
// and, for a continent board, its continent.
class LeaderboardStaticData {
public:
    LeaderboardStaticData(LeaderboardTypeId id, std::string name, LeaderboardResetFrequencyTypeId resetFrequencyTypeId,
                          std::optional<ContinentCode> continentCode)
        : _id(id), _name(std::move(name)), _resetFrequencyTypeId(resetFrequencyTypeId), _continentCode(continentCode) {}

    LeaderboardTypeId Id() const { return _id; }
    const std::string& Name() const { return _name; }
    LeaderboardResetFrequencyTypeId ResetFrequencyTypeId() const { return _resetFrequencyTypeId; }
    const std::optional<ContinentCode>& GetContinentCode() const { return _continentCode; }

private:
    LeaderboardTypeId _id;
    std::string _name;
    LeaderboardResetFrequencyTypeId _resetFrequencyTypeId;
    std::optional<ContinentCode> _continentCode;
};

// The cup colour of one placement.
struct LeaderboardSettingsData {
    enum class LeaderboardPlacementType : int { First = 1, Second = 2, Third = 3, Other = 4 };
    LeaderboardPlacementType PlacementType = LeaderboardPlacementType::Other;
    Engine::Color CupColor = Engine::Color::White();

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("PlacementType", &LeaderboardSettingsData::PlacementType),
                               Field("CupColor", &LeaderboardSettingsData::CupColor));
    }
};

}  // namespace Model::StaticDatas::Leaderboards

namespace Model::StaticDatas {

// The nine boards, built afresh at every read: the two global boards and one per continent, all
// with a monthly reset.
class LeaderboardContainerStaticData {
public:
    using Definition = Leaderboards::LeaderboardStaticData;

    LeaderboardContainerStaticData();

    const std::vector<Definition>& Items() const { return _items; }
    // The board of that kind for the user (its continent's for the continent kind); none with
    // an error log for another value.
    const Definition* Get(const ::Model::User& user, Leaderboards::LeaderboardTypeId type) const;
    // The user's leaderboard continent, AF without one: every player is on some continent board.
    static Leaderboards::ContinentCode GetSupportedUserContinentCode(const ::Model::User& user);
    static Leaderboards::ContinentCode GetSupportedUserContinentCode(std::optional<Leaderboards::ContinentCode> continent);
    const Definition* GetLeaderboardDataByContinent(std::optional<Leaderboards::ContinentCode> continent) const;

    static constexpr auto JsonMembers() { return std::make_tuple(); }

private:
    std::vector<Definition> _items;
};

// The cup colours and pictures of the leaderboard rows.
struct LeaderboardSettingsStaticData {
    using PlacementType = Leaderboards::LeaderboardSettingsData::LeaderboardPlacementType;

    std::vector<Leaderboards::LeaderboardSettingsData> LeaderboardSettings;
    Engine::UI::SpriteRef DefaultTrophyIcon;
    Engine::UI::SpriteRef CommonTrophyIcon;

    // The first entry's colour for the placement; white when none has it.
    Engine::Color GetCupColor(PlacementType placement) const;
    // The common cup for the other places, the default one for places 1 to 3.
    Engine::UI::SpriteRef GetCupSprite(PlacementType placement) const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = LeaderboardSettingsStaticData;
        return std::make_tuple(Field("LeaderboardSettings", &T::LeaderboardSettings),
                               Field("DefaultTrophyIcon", &T::DefaultTrophyIcon),
                               Field("CommonTrophyIcon", &T::CommonTrophyIcon));
    }
};

}  // namespace Model::StaticDatas
