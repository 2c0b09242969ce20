/*
 * Builds the JSON reports sent when a match ends and credits event currencies to the current
 * user's model. Payload functions turn match data into text, and the functions beside them pick
 * the event and pass that text to AnalyticsManager. An empty optional from a payload function
 * means there is nothing to report, so no event goes out. The player records feed the
 * match-finished report and fill themselves in a fixed order: identity, status, then the values
 * that depend on status. The two reward handlers run their credit commands first and report
 * special-event progress afterwards, so the reported stage level is read after the credit.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/commands/AddBattleStarsCommand.h"
#include "backend/commands/AddChristmasGiftsCollectedCommand.h"
#include "backend/commands/AddCurrencyUserCommand.h"
#include "backend/commands/AddEasterEggsCommand.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartStatistics.h"
#include "match/LeaderboardsItemModel.h"
#include "match/MatchPlayerData.h"
#include "match/MatchRewardsController.h"
#include "netschema/PayloadTexts.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/Log.h"
#include "progression/CalendarEventsManager.h"
#include "progression/QuestManager.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AnalyticsMatchEnd.h"
#include "telemetry/AnalyticsMatchRecords.h"

namespace Marvane {

namespace {

// Serves the enums without an overload of their own, such as the player status, kart id and
// calendar event type. For the two event-kind enums below, overload resolution prefers the plain
// functions over this template.
template <typename E>
std::string Name(E value) {
    return std::string(Enumerators::EnumName(value));
}

// The kinds' member names in the report.
std::string Name(KillEventTypeId type) {
    switch (type) {
        case KillEventTypeId::None: return "None";
        case KillEventTypeId::Kill: return "Kill";
        case KillEventTypeId::RamKill: return "RamKill";
        case KillEventTypeId::FirstBlood: return "FirstBlood";
        case KillEventTypeId::DoubleKill: return "DoubleKill";
        case KillEventTypeId::KillingSpree: return "KillingSpree";
        case KillEventTypeId::HeadHunting: return "HeadHunting";
        case KillEventTypeId::Shutdown: return "Shutdown";
        case KillEventTypeId::Eliminated: return "Eliminated";
        case KillEventTypeId::LastVictim: return "LastVictim";
    }
    // A value outside the named kinds is reported as its number, so two unknown kinds still get
    // separate keys in the report instead of being merged.
    return std::to_string(static_cast<int>(type));
}

// Works like the overload above, including the numeric fallback. These strings become JSON keys,
// and TropheysGrantedPayload looks entries up by them, so both sides have to go through this
// function.
std::string Name(GameEventTypeId type) {
    switch (type) {
        case GameEventTypeId::None: return "None";
        case GameEventTypeId::LootBoxReward: return "LootBoxReward";
        case GameEventTypeId::LootBoxRewardInZone: return "LootBoxRewardInZone";
        case GameEventTypeId::TheftPoints: return "TheftPoints";
        case GameEventTypeId::SeasonEventItemCollected: return "SeasonEventItemCollected";
        case GameEventTypeId::TrophiesAwarding: return "TrophiesAwarding";
    }
    return std::to_string(static_cast<int>(type));
}

// Whole seconds between two times, rounded to the nearest with halves to even.
int RoundedSeconds(Engine::WallTime from, Engine::WallTime to) {
    // The difference is held as a double so that the fraction survives until the rounding: 90.5
    // seconds gives 90 and 91.5 gives 92. If the second time is earlier than the first, the result
    // is negative.
    const double seconds = std::chrono::duration<double>(to - from).count();
    return static_cast<int>(std::nearbyint(seconds));
}

// The end of a participant's time in the match by its status.
Engine::WallTime EndOf(PlayerMatchStatus status, const PlayerStatistics& statistics, const AnalyticsMatchData& match) {
    // A participant who won, or whose status is None because they were still in play, is timed up
    // to the end of the match. Only Defeated and Left go on to the recorded texts below.
    if (status == PlayerMatchStatus::None || status == PlayerMatchStatus::Won) return match.matchFinishTime;
    const std::string& text = status == PlayerMatchStatus::Defeated ? statistics.defeatTimeStr
                                                                     : statistics.DisconnectData.leftTime;
    // An empty text falls through to defeatTime without a log line, while a text that can't be
    // parsed logs a warning first. The fallback is the same for a player who left as for one who
    // was defeated.
    if (!text.empty()) {
        if (auto parsed = PayloadTexts::ParseLeaveTime(text))
            return std::chrono::time_point_cast<Engine::WallTime::duration>(*parsed);
        Engine::Debug::LogWarning("Match report: unreadable time \"" + text + "\", the defeat time is used");
    }
    return statistics.defeatTime;
}

using OrderedJson = JsonRecords::OrderedJson;

::Model::User* CurrentUser() {
    // The service may be absent, so callers have to be ready for a null user. The handlers below
    // stop in that case, and the progress payload reports level 0.
    auto* data = OptionalService<DataManager>();
    return data != nullptr ? data->CurrentUser() : nullptr;
}

// Sends the text as it is. An event for which AnalyticsManager gives no name is dropped silently.
void Telemetry(AnalyticsManager& analytics, AnalyticsEvent event, const std::string& json) {
    if (auto name = analytics.EventName(event)) analytics.SendTelemetryEvent(*name, json);
}

// This channel takes a JSON value rather than text, so the payload is parsed again. Parsing into
// the ordered type keeps the fields in the order in which the payload function wrote them.
void PlayerEvent(AnalyticsManager& analytics, AnalyticsEvent event, const std::string& json) {
    if (auto name = analytics.EventName(event)) analytics.SendPlayerEvent(*name, OrderedJson::parse(json));
}

}  // namespace

// ---- Records ------------------------------------------------------------------------------------

JsonRecords::OrderedJson AnalyticsMatchPlayerDataBase::ToJson() const {
    // The fields appear in the report in the order they are assigned here. The status goes out as
    // its name, not its number, and playTime is in whole seconds.
    JsonRecords::OrderedJson json;
    json["backendPlayerId"] = backendPlayerId;
    json["isBot"] = isBot;
    json["status"] = Name(status);
    json["trophies"] = trophies;
    json["playTime"] = playTime;
    json["rank"] = rank;
    json["totalKills"] = totalKills;
    return json;
}

// The backend id alone decides who is a bot: a row with an empty id, or with no player data at
// all, is recorded as a bot.
void AnalyticsMatchPlayerDataBase::SetIdentity(const LeaderboardsItemModel& row) {
    backendPlayerId = row.playerData != nullptr ? row.playerData->BackendId : std::string();
    isBot = backendPlayerId.empty();
}

// Needs a row with player data, which both callers of the record constructors check beforehand.
// Having left outranks being defeated, so a player with both flags is reported as Left. Whoever
// has neither flag counts as Won.
void AnalyticsMatchPlayerDataBase::SetStatus(const LeaderboardsItemModel& row) {
    const PlayerStatistics& statistics = row.playerData->PlayerStatistics;
    status = statistics.hasLeft      ? PlayerMatchStatus::Left
             : statistics.isDefeated ? PlayerMatchStatus::Defeated
                                     : PlayerMatchStatus::Won;
}

// Has to run after SetStatus, because status selects both the source of the numbers and the end
// time. The soft-currency argument is accepted but not used here.
void AnalyticsMatchPlayerDataBase::SetValuesByStatus(const LeaderboardsItemModel& row, int, const AnalyticsMatchData& match) {
    const PlayerStatistics& statistics = row.playerData->PlayerStatistics;
    if (status == PlayerMatchStatus::Left) {
        // A leaver gets zero trophies and rank 0 whatever the leaderboard row says, and the kill
        // count comes from the disconnect data instead of the running statistics. Trophies are
        // text because the row's score is.
        trophies = "0";
        rank = 0;
        totalKills = statistics.DisconnectData.totalKills;
    } else {
        trophies = row.score;
        rank = row.rank;
        totalKills = statistics.totalKills;
    }
    playTime = RoundedSeconds(match.matchStartTime, EndOf(status, statistics, match));
}

// The three steps depend on their order: SetValuesByStatus reads the status that SetStatus has
// just chosen.
MyAnalyticsMatchPlayerData::MyAnalyticsMatchPlayerData(const LeaderboardsItemModel& row, int softCurrencyReward,
                                                       const AnalyticsMatchData& match) {
    SetIdentity(row);
    SetStatus(row);
    SetValuesByStatus(row, softCurrencyReward, match);
}

// The local player's status has to be known before any opponent record is built. It is stored in
// the initialiser list because SetStatus, called from the body, already reads it.
OpponentAnalyticsMatchPlayerData::OpponentAnalyticsMatchPlayerData(const LeaderboardsItemModel& row,
                                                                   int softCurrencyReward,
                                                                   const AnalyticsMatchData& match,
                                                                   PlayerMatchStatus myStatus)
    : _myStatus(myStatus) {
    SetIdentity(row);
    SetStatus(row);
    SetValuesByStatus(row, softCurrencyReward, match);
}

// An opponent who neither left nor was defeated counts as Won only when the local player won too.
// For example, if the local player was defeated while this opponent was still driving, the
// opponent gets None, and the play time then runs to the end of the match.
void OpponentAnalyticsMatchPlayerData::SetStatus(const LeaderboardsItemModel& row) {
    const PlayerStatistics& statistics = row.playerData->PlayerStatistics;
    status = statistics.hasLeft                  ? PlayerMatchStatus::Left
             : statistics.isDefeated             ? PlayerMatchStatus::Defeated
             : _myStatus == PlayerMatchStatus::Won ? PlayerMatchStatus::Won
                                                   : PlayerMatchStatus::None;
}

// ---- The match-end reports ----------------------------------------------------------------------

namespace AnalyticsMatchEnd {

// Splits the player's victory points by where they came from, summed over every kart the player
// used. Without player data there is no payload.
std::optional<std::string> TropheysGrantedPayload(const std::string& matchID,
                                                                    const MatchPlayerData* matchPlayerData) {
    if (matchPlayerData == nullptr) return std::nullopt;
    // Both maps keep their kinds in the order first met, as they are reported.
    OrderedJson killEvents = OrderedJson::object();
    OrderedJson gameEvents = OrderedJson::object();
    // Adds points to a kind's running total, starting from zero when the kind is new: Kill with 10
    // and later Kill with 15 leaves 25. The contains check matters because indexing a missing key
    // gives a JSON null, which can't be read as an int.
    auto add = [](OrderedJson& map, const std::string& key, int points) {
        map[key] = (map.contains(key) ? map[key].get<int>() : 0) + points;
    };
    for (const KartStatistics* kart : matchPlayerData->KartStatistics) {
        if (kart == nullptr) continue;
        for (const auto& kill : kart->KartKillEvents)
            for (const auto& [type, points] : kill.Events()) add(killEvents, Name(type), points);
        for (const auto& [type, points] : kart->GameEvents) add(gameEvents, Name(type), points);
    }
    const std::string kill = Name(KillEventTypeId::Kill);
    const std::string theft = Name(GameEventTypeId::TheftPoints);
    // Theft points are taken out of the Kill total so they aren't counted in both maps. With Kill
    // at 20 and TheftPoints at 5, Kill becomes 15 and the two still add up to 20. The contains
    // checks also keep the lookups from inserting empty entries.
    if (killEvents.contains(kill) && gameEvents.contains(theft))
        killEvents[kill] = killEvents[kill].get<int>() - gameEvents[theft].get<int>();
    auto sum = [](const OrderedJson& map) {
        int total = 0;
        for (const auto& [key, value] : map.items()) total += value.get<int>();
        return total;
    };
    const int trophies = matchPlayerData->PlayerStatistics.victoryPoints;
    // The award entry is whatever the recorded events don't explain. With 50 victory points, Kill
    // at 15 and TheftPoints at 5, it is 50 - 15 - 5 = 30. This must come after the theft
    // correction, since it sums the corrected maps. The right side is evaluated before the key is
    // inserted, so the sum never meets an empty entry.
    gameEvents[Name(GameEventTypeId::TrophiesAwarding)] = trophies - sum(killEvents) - sum(gameEvents);

    OrderedJson payload;
    payload["matchID"] = matchID;
    payload["Trophies"] = trophies;
    payload["KillEvents"] = std::move(killEvents);
    payload["GameEvents"] = std::move(gameEvents);
    return payload.dump(4);
}

// Goes out as telemetry and, unlike the player events below, isn't gated by IsActivePlayerEvents.
void TropheysGranted(AnalyticsManager& analytics, const std::string& matchID, const MatchPlayerData* matchPlayerData) {
    if (auto payload = TropheysGrantedPayload(matchID, matchPlayerData)) Telemetry(analytics, AnalyticsEvent::TropheysGranted, *payload);
}

// Builds the report with the local player first and the others after in leaderboard order. It
// needs a row marked as the local player; an empty leaderboard or one without such a row logs a
// warning and yields no report.
std::optional<std::string> MatchFinishedPayload(const AnalyticsMatchData& analyticsMatchData,
                                                                  const std::vector<LeaderboardsItemModel>& leaderBoardPlayers,
                                                                  int softCurrencyReward) {
    if (leaderBoardPlayers.empty()) {
        Engine::Debug::LogWarning("LeaderBoard is empty.Can't create match_ended event!!!");
        return std::nullopt;
    }
    const LeaderboardsItemModel* mine = nullptr;
    for (const auto& row : leaderBoardPlayers)
        if (row.playerData != nullptr && row.playerData->IsMyPlayer) {
            mine = &row;
            break;
        }
    // Without the local player's row its record would be made of nothing: no report then.
    if (mine == nullptr) {
        Engine::Debug::LogWarning("No local player in the leaderboard. Can't create match_ended event!!!");
        return std::nullopt;
    }
    // Built before the loop because each opponent's status depends on me.status.
    MyAnalyticsMatchPlayerData me(*mine, softCurrencyReward, analyticsMatchData);
    OrderedJson players = OrderedJson::array();
    players.push_back(me.ToJson());
    int humans = me.isBot ? 0 : 1;
    int bots = me.isBot ? 1 : 0;
    for (const auto& row : leaderBoardPlayers) {
        // The local row is recognised by its address, so the loop has to walk the same vector by
        // reference; a copied row would put the local player in the list twice. Rows without
        // player data are left out of both the list and the counts.
        if (&row == mine || row.playerData == nullptr) continue;
        OpponentAnalyticsMatchPlayerData other(row, softCurrencyReward, analyticsMatchData, me.status);
        players.push_back(other.ToJson());
        (other.isBot ? bots : humans) += 1;
    }
    OrderedJson payload;
    payload["matchId"] = analyticsMatchData.matchID;
    payload["matchDuration"] = RoundedSeconds(analyticsMatchData.matchStartTime, analyticsMatchData.matchFinishTime);
    // True only when the local player neither left nor was defeated; it doesn't tell whether the
    // match itself ran to its end.
    payload["matchFinished"] = me.status == PlayerMatchStatus::Won;
    // Equals playersCount plus botsCount, because each record added to the list raises exactly one
    // of the two. It can be lower than the number of leaderboard rows when some have no player
    // data.
    payload["amountOfPlayers"] = static_cast<int>(players.size());
    payload["playersCount"] = humans;
    payload["botsCount"] = bots;
    payload["players"] = std::move(players);
    return payload.dump();
}

// Does nothing while player events are inactive, so such a match isn't counted either. The count
// is raised only after a report could be built; a leaderboard without the local player returns
// before it.
void MatchEndedPlayersData(AnalyticsManager& analytics, const AnalyticsMatchData& analyticsMatchData,
                           const std::vector<LeaderboardsItemModel>& leaderBoardPlayers) {
    if (!analytics.IsActivePlayerEvents()) return;
    GameplayManager* gameplay = OptionalService<GameplayManager>();
    MatchRewardsController* rewards = MatchRewardsController::For(gameplay);
    // The rewards controller may be missing, in which case the reward passed on is 0.
    const int softCurrency = rewards != nullptr ? rewards->SoftCurrencyReward() : 0;
    auto payload = MatchFinishedPayload(analyticsMatchData, leaderBoardPlayers, softCurrency);
    if (!payload) return;
    PlayerEvent(analytics, AnalyticsEvent::MatchFinished, *payload);
    analytics.CountFinishedMatch();
}

// Lists the karts the local player used, one entry per kart id, each with whether it was
// destroyed. A missing local row logs a warning, while a player without kart statistics just
// yields no report.
std::optional<std::string> KartsUsingInMatchPayload(const AnalyticsMatchData& analyticsMatchData,
                                                                      const std::vector<LeaderboardsItemModel>& leaderBordsPlayers) {
    const LeaderboardsItemModel* mine = nullptr;
    for (const auto& row : leaderBordsPlayers)
        if (row.playerData != nullptr && row.playerData->IsMyPlayer) {
            mine = &row;
            break;
        }
    if (mine == nullptr) {
        Engine::Debug::LogWarning("KartsUsingInMatch: no local player in the leaderboard");
        return std::nullopt;
    }
    if (mine->playerData->KartStatistics.empty()) return std::nullopt;
    std::vector<AnalyticsMatchKartData> karts;
    for (const KartStatistics* statistics : mine->playerData->KartStatistics) {
        const TarnwellKartPhysics::Kart* kart = statistics != nullptr ? statistics->Owner() : nullptr;
        // Statistics without an owning kart can't be given an id and are skipped. If that happens
        // to all of them, the report still goes out with an empty list.
        if (kart == nullptr) continue;
        // A kart without a health component counts as not destroyed.
        const bool destroyed = kart->Health != nullptr && !kart->Health->IsAlive();
        auto listed = std::find_if(karts.begin(), karts.end(), [&](const auto& k) { return k.kartId == kart->KartId; });
        // Several statistics can belong to the same kart id, and they are merged into one entry
        // where destroyed stays true once set. Two entries for one id, the first destroyed and the
        // second alive, give a single entry with destroyed true.
        if (listed == karts.end())
            karts.push_back({kart->KartId, destroyed});
        else if (!listed->destroyed)
            listed->destroyed = destroyed;
    }
    OrderedJson list = OrderedJson::array();
    for (const auto& kart : karts) {
        OrderedJson entry;
        entry["kartId"] = Name(kart.kartId);
        entry["destroyed"] = kart.destroyed;
        list.push_back(std::move(entry));
    }
    OrderedJson payload;
    payload["matchId"] = analyticsMatchData.matchID;
    payload["karts"] = std::move(list);
    return payload.dump();
}

// Follows the same gate as the match-finished report, but doesn't touch the count of finished
// matches.
void KartsUsingInMatch(AnalyticsManager& analytics, const AnalyticsMatchData& analyticsMatchData,
                       const std::vector<LeaderboardsItemModel>& leaderBordsPlayers) {
    if (!analytics.IsActivePlayerEvents()) return;
    if (auto payload = KartsUsingInMatchPayload(analyticsMatchData, leaderBordsPlayers))
        PlayerEvent(analytics, AnalyticsEvent::KartsUsingInMatch, *payload);
}

// ---- Event-currency credits ---------------------------------------------------------------------

int TripleCoinsExtra(float multiplier, int softCurrencyReward) {
    // Written as a negated comparison so that NaN is turned away as well as zero and negative
    // multipliers.
    if (!(multiplier > 0)) return 0;
    const int total = static_cast<int>(std::nearbyint(static_cast<double>(multiplier) * softCurrencyReward));
    return total - softCurrencyReward;
}

// Works through the events it is handed and doesn't check whether they are running, so the
// caller's list decides which ones pay out. Kinds without a case below are ignored.
void OnLocalRewardsReceivedHandler(AnalyticsManager& analytics,
                                   const std::vector<std::shared_ptr<DTO::CalendarEvent>>& matchEvents,
                                   MatchPlayerBehaviour* myPlayer, MatchRewardsController& rewardController) {
    // These credits only show on the phone what the backend grants from the match report; the
    // short refresh after the reward screen brings the mirror back to the stored truth.
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    using Source = Enumerators::AnalyticsSource;
    using Type = Enumerators::CalendarEventType;
    for (const auto& event : matchEvents) {
        if (!event) continue;
        switch (event->Type()) {
            case Type::BattlePass: {
                const int reward = rewardController.BattleStarsReward();
                ::Model::Commands::UserCommands::AddBattleStarsCommand(*user, reward, Source::MatchEnding).Execute();
                // Sent after the command has executed, because the progress payload reads the
                // user's level at the time of the call.
                SpecialEventProgress(analytics, *event, reward);
                break;
            }
            case Type::TripleCoins: {
                // The type tag alone doesn't prove that the object is the class that carries the
                // multiplier. If the cast fails, this event is skipped and the loop goes on with
                // the next one.
                const auto* triple = dynamic_cast<const DTO::CommonEvent*>(event.get());
                if (triple == nullptr) break;
                const int extra = TripleCoinsExtra(triple->multiplier, rewardController.SoftCurrencyReward());
                // A multiplier that isn't positive runs no command at all, whereas a multiplier of
                // 1 still runs one with an extra of 0.
                if (triple->multiplier > 0)
                    ::Model::Commands::UserCommands::AddCurrencyUserCommand(*user, Enumerators::GameResourceId::SoftCurrency,
                                                                            extra, {}, Source::TripleCoinsEvent)
                        .Execute();
                break;
            }
            case Type::Christmas: {
                // The gifts come from the player's own match statistics, not from the rewards
                // controller, so without a player object there are none to credit.
                const int gifts = myPlayer != nullptr ? myPlayer->Data().PlayerStatistics.christmasGiftsCollected : 0;
                if (gifts > 0)
                    ::Model::Commands::UserCommands::AddChristmasGiftsCollectedCommand(*user, gifts, Source::MatchEnding)
                        .Execute();
                break;
            }
            case Type::Easter: {
                const int reward = rewardController.EasterEggsReward();
                ::Model::Commands::UserCommands::AddEasterEggsCommand(*user, reward, Source::MatchEnding).Execute();
                SpecialEventProgress(analytics, *event, reward);
                break;
            }
            default: break;
        }
    }
}

// Credits the event currencies of a claimed quest to each running battle pass or Easter event. The
// progress argument isn't used.
void OnQuestRewardsClaimedHandler(AnalyticsManager& analytics, Enumerators::QuestObjective quest,
                                  const DTO::QuestProgress&, QuestManager* questManager) {
    ::Model::User* user = CurrentUser();
    auto* calendar = OptionalService<CalendarEventsManager>();
    if (user == nullptr || calendar == nullptr || questManager == nullptr) return;
    // The amounts are the claimed quest's as the service keeps it among the active quests.
    auto active = questManager->ActiveQuests().find(quest);
    // The quest has to be among the active ones when this runs. If it has already been removed,
    // nothing is credited and no progress is reported.
    if (active == questManager->ActiveQuests().end()) return;
    // A reference into the active-quest entry, so that entry must stay in place until the loop
    // below is done.
    const DTO::QuestConfiguration& configuration = active->second.Configuration;
    using Source = Enumerators::AnalyticsSource;
    using Type = Enumerators::CalendarEventType;
    for (const auto& event : calendar->Events()) {
        // The whole calendar is walked here, not a list picked for the match, so events that
        // aren't running have to be filtered out.
        if (!event || !event->IsRunning(false)) continue;
        if (event->Type() == Type::BattlePass) {
            ::Model::Commands::UserCommands::AddBattleStarsCommand(*user, configuration.RewardBS, Source::QuestClaimed).Execute();
            SpecialEventProgress(analytics, *event, configuration.RewardBS);
        } else if (event->Type() == Type::Easter) {
            ::Model::Commands::UserCommands::AddEasterEggsCommand(*user, configuration.RewardEaster, Source::QuestClaimed)
                .Execute();
            SpecialEventProgress(analytics, *event, configuration.RewardEaster);
        }
    }
}

// Reports the event's type, the user's level in it and the amount just credited. The level stays 0
// when there is no user or the event type has no level source here.
std::string SpecialEventProgressPayload(const DTO::CalendarEvent& calendarEvent, int eventReward,
                                                          ::Model::User* user) {
    using Type = Enumerators::CalendarEventType;
    int stageLevel = 0;
    if (user != nullptr) {
        switch (calendarEvent.Type()) {
            case Type::Christmas:
            case Type::Thanksgiving:
            // These three share one progress store keyed by event type, while the battle pass
            // keeps its level in a container of its own.
            case Type::Easter: stageLevel = user->CalendarEventsProgress().GetLevelInfo(calendarEvent.Type()).Level; break;
            case Type::BattlePass: stageLevel = user->BattlePassProgressContainer().GetLevelInfo().Level; break;
            default: break;
        }
    }
    OrderedJson payload;
    payload["type"] = Name(calendarEvent.Type());
    payload["stageLevel"] = stageLevel;
    payload["reward"] = eventReward;
    return payload.dump();
}

// Looks up the current user itself, so callers that have just credited a reward must finish that
// first. Like TropheysGranted, it is sent whether or not player events are active.
void SpecialEventProgress(AnalyticsManager& analytics, const DTO::CalendarEvent& calendarEvent, int eventReward) {
    Telemetry(analytics, AnalyticsEvent::SpecialEventProgress, SpecialEventProgressPayload(calendarEvent, eventReward, CurrentUser()));
}

}  // namespace AnalyticsMatchEnd

}  // namespace Marvane
