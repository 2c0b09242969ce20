#pragma once

#include <string>

#include "app/Enumerators.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

struct AnalyticsMatchData;
struct LeaderboardsItemModel;

// How a participant's match ended, as the match report names it.
enum class PlayerMatchStatus : int { None = 0, Won = 1, Defeated = 2, Left = 3 };
inline constexpr Enumerators::EnumEntry<PlayerMatchStatus> PlayerMatchStatusNames[] = {
    {PlayerMatchStatus::None, "None"},
    {PlayerMatchStatus::Won, "Won"},
    {PlayerMatchStatus::Defeated, "Defeated"},
    {PlayerMatchStatus::Left, "Left"},
};
constexpr std::span<const Enumerators::EnumEntry<PlayerMatchStatus>> EnumTable(PlayerMatchStatus) {
    return PlayerMatchStatusNames;
}

// One participant's result in the match report; the public fields are the payload, in order.
class AnalyticsMatchPlayerDataBase {
public:
    virtual ~AnalyticsMatchPlayerDataBase() = default;

    // Empty for a bot.
    std::string backendPlayerId;
    bool isBot = false;
    PlayerMatchStatus status = PlayerMatchStatus::None;
    std::string trophies = "0";
    // Seconds from the match start to the participant's end.
    int playTime = 0;
    int rank = 0;
    int totalKills = 0;

    JsonRecords::OrderedJson ToJson() const;

protected:
    virtual void SetStatus(const LeaderboardsItemModel& row);
    virtual void SetValuesByStatus(const LeaderboardsItemModel& row, int softCurrencyReward,
                                   const AnalyticsMatchData& match);
    // The identity fields of the row.
    void SetIdentity(const LeaderboardsItemModel& row);
};

// The local player's record.
class MyAnalyticsMatchPlayerData : public AnalyticsMatchPlayerDataBase {
public:
    MyAnalyticsMatchPlayerData(const LeaderboardsItemModel& row, int softCurrencyReward, const AnalyticsMatchData& match);
};

// Everybody else's record: an opponent who neither left nor was defeated is Won only when the
// local player won too, else None.
class OpponentAnalyticsMatchPlayerData : public AnalyticsMatchPlayerDataBase {
public:
    OpponentAnalyticsMatchPlayerData(const LeaderboardsItemModel& row, int softCurrencyReward,
                                     const AnalyticsMatchData& match, PlayerMatchStatus myStatus);

protected:
    void SetStatus(const LeaderboardsItemModel& row) override;

private:
    PlayerMatchStatus _myStatus = PlayerMatchStatus::None;
};

// One kart the local player used in the match.
struct AnalyticsMatchKartData {
    Enumerators::KartId kartId{};
    bool destroyed = false;
};

}  // namespace Marvane
