#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendEnumerators.h"

namespace Model {
class User;
}

namespace Marvane {

class AnalyticsManager;
class MatchPlayerBehaviour;
class MatchPlayerData;
class MatchRewardsController;
class QuestManager;
struct AnalyticsMatchData;
struct LeaderboardsItemModel;
namespace DTO {
class CalendarEvent;
struct QuestProgress;
}  // namespace DTO

// The analytics service's reports at the end of a match and its event-currency credits, kept
// apart from the service's own header, which most of the game includes. Each takes the service
// it reports through.
namespace AnalyticsMatchEnd {

// The match flow's OnRewarded: the local player's victory points by kill and game-event kind
// (the points no kind explains under TrophiesAwarding). Nothing without the player's data.
void TropheysGranted(AnalyticsManager& analytics, const std::string& matchID, const MatchPlayerData* matchPlayerData);
std::optional<std::string> TropheysGrantedPayload(const std::string& matchID, const MatchPlayerData* matchPlayerData);

// The match flow's OnMatchEnd, in this order: every participant's result (MatchFinished, which
// also counts the match for the session's races), then the local player's karts. Both need the
// player-event consent; without a local player's row each is skipped with a warning.
void MatchEndedPlayersData(AnalyticsManager& analytics, const AnalyticsMatchData& analyticsMatchData,
                           const std::vector<LeaderboardsItemModel>& leaderBoardPlayers);
void KartsUsingInMatch(AnalyticsManager& analytics, const AnalyticsMatchData& analyticsMatchData,
                       const std::vector<LeaderboardsItemModel>& leaderBordsPlayers);
std::optional<std::string> MatchFinishedPayload(const AnalyticsMatchData& analyticsMatchData,
                                                const std::vector<LeaderboardsItemModel>& leaderBoardPlayers,
                                                int softCurrencyReward);
std::optional<std::string> KartsUsingInMatchPayload(const AnalyticsMatchData& analyticsMatchData,
                                                    const std::vector<LeaderboardsItemModel>& leaderBordsPlayers);

// The match rewards' local notice: the event currencies of the match's running events, credited
// to the mirror by commands (battle stars, the triple-coins extra, Christmas gifts, Easter eggs),
// with SpecialEventProgress for the two passes. Nothing goes to the backend from here: the
// backend grants them from the match report, and the next refresh brings the stored truth back.
void OnLocalRewardsReceivedHandler(AnalyticsManager& analytics,
                                   const std::vector<std::shared_ptr<DTO::CalendarEvent>>& matchEvents,
                                   MatchPlayerBehaviour* myPlayer, MatchRewardsController& rewardController);
// (multiplier x reward, halves to even) - reward; 0 for a multiplier of 0 or less.
int TripleCoinsExtra(float multiplier, int softCurrencyReward);

// The quest service's claim notice: the quest's battle stars and Easter eggs while those events
// run, each with SpecialEventProgress.
void OnQuestRewardsClaimedHandler(AnalyticsManager& analytics, Enumerators::QuestObjective quest,
                                  const DTO::QuestProgress& questProgress, QuestManager* questManager);

// {type, stageLevel (the player's level in that pass, 0 for other kinds), reward}.
void SpecialEventProgress(AnalyticsManager& analytics, const DTO::CalendarEvent& calendarEvent, int eventReward);
std::string SpecialEventProgressPayload(const DTO::CalendarEvent& calendarEvent, int eventReward, ::Model::User* user);

}  // namespace AnalyticsMatchEnd

}  // namespace Marvane
