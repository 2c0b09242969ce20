/*
 * Ends a match by turning each player's results into rewards, with one controller per gameplay
 * service held in a process-wide map. On the match server RewardAllUsers gathers the registry's
 * players, RewardPlayers filters them, Reward builds a record for each, and the batch goes out in
 * one endMatch call; RewardDefeated does the same for a single player ahead of time. The
 * receivedRewards flag links both paths, so a player reported on defeat is skipped at the end. On
 * other peers PredictLocalRewards credits the local user with an estimate and raises
 * OnLocalRewardsReceived.
 */
#include "match/MatchRewardsController.h"

#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialRewardsController.h"

#include <cmath>

#include "app/DataManager.h"
#include "backend/BackendHelper.h"
#include "backend/TitleDataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "backend/commands/AddCurrencyUserCommand.h"
#include "backend/commands/AddDailyRewardsCommand.h"
#include "backend/commands/AddProgressCommand.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "matchui/RaceDialogStates.h"
#include "progression/LootboxOpeningState.h"
#include "backend/model/User.h"
#include "match/GameplayManager.h"
#include "match/Leaderboards.h"
#include "match/MatchPlayerData.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialRewardsController.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/hosting/IHostingAgent.h"
#include "platform/net/NetworkRuntime.h"
#include "progression/AchievementManager.h"
#include "progression/CalendarEventsManager.h"
#include "progression/LeaderboardCommands.h"
#include "progression/QuestManager.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AnalyticsMatchEnd.h"

namespace Marvane {

using ::Model::StaticDatas::Leaderboards::LeaderboardTypeId;

namespace {

// The session the backend checked the players' tickets for: its report and statistics writes are
// taken for that session only.
std::string MatchSessionId() {
    // Sources are tried from most to least specific: the hosting configuration, the last session
    // id, the running session, then "0". An empty id counts as missing and falls through to the
    // next source.
    NetworkManager* network = NetworkManager::Instance();
    // On the dedicated server that is the hosting agent's session id, the session's name.
    if (NetworkManager::IsMatchmakingServer())
        if (const auto* configuration = Hosting::CurrentHostingAgent().ConfigurationSettings()) {
            auto found = configuration->find("sessionId");
            if (found != configuration->end() && !found->second.empty()) return found->second;
        }
    if (network != nullptr && network->LastSessionId() && !network->LastSessionId()->empty())
        return *network->LastSessionId();
    if (network != nullptr && network->Runtime().CurrentSession()) return network->Runtime().CurrentSession()->Id;
    return "0";
}

// A player without an entity or a controlling connection gets -1 as connection number, which here
// serves the log lines for unverified players.
MatchRewardsController::Candidate CandidateOf(MatchPlayerBehaviour& player) {
    Net::Connection* controller = player.entity() != nullptr ? player.entity()->Controller() : nullptr;
    return {&player.Data(), player.IsBot, controller != nullptr ? static_cast<int>(controller->Id().Number) : -1,
            player.CurrentKart()};
}

// A function-local static, so the map is built on first use and does not depend on the start-up
// order of other globals. It owns the controllers; For and Create hand out plain pointers that end
// with Destroy.
std::map<const GameplayManager*, std::unique_ptr<MatchRewardsController>>& Controllers() {
    static std::map<const GameplayManager*, std::unique_ptr<MatchRewardsController>> controllers;
    return controllers;
}

// Each function asks for MatchSessionId when it is called, not here, because a controller can be
// built before the session id is known.
MatchRewardsController::Backend RealBackend() {
    MatchRewardsController::Backend backend;
    backend.endMatch = [](const MatchRewardsController::Records& records) {
        ::Model::Commands::EndMatchCommand(records, {}, MatchSessionId()).Execute();
    };
    backend.addLeaderboardPoints = [](::Model::User& user, LeaderboardTypeId id, int points, int continent) {
        // The other boards are addressed by their id through the command. The continent board
        // first has to be looked up by the player's continent code, so it builds its own
        // statistics request.
        if (id != LeaderboardTypeId::TotalPointsByContinent) {
            ::Model::Commands::UserCommands::LeaderboardCommands::UpdateLeaderboardPoints(user, id, points, MatchSessionId()).Execute();
            return;
        }
        // The continent board is the player's, not the one of this server's own user.
        ::Model::StaticDatas::LeaderboardContainerStaticData boards;
        const auto* board = boards.GetLeaderboardDataByContinent(static_cast<::Model::Leaderboards::ContinentCode>(continent));
        // A continent code without a board loses just this one write: it is logged, and the
        // player's other rewards go on.
        if (board == nullptr) {
            Engine::Debug::LogError("No continent leaderboard " + std::to_string(continent) + " for " + user.backendPlayerId);
            return;
        }
        GameBackend::ServerUpdatePlayerStatisticsRequest request;
        request.PlayerId = user.backendPlayerId;
        request.Statistics.push_back({board->Name(), points});
        std::string session = MatchSessionId();
        // Request and session id are captured by value, so the action does not lean on this call's
        // locals if it runs after the function has returned.
        Marvane::BackendHelper::CheckEntityTokenAndDoAction([request, session] {
            GameBackend::GameBackendClient::ServerUpdatePlayerStatistics(
                request, session, nullptr, [](const Marvane::BackendError& error) { Engine::Debug::LogError(error.ErrorMessage); });
        });
    };
    backend.raisePlaceCounter = [](::Model::User& user, const std::string& statistic) {
        ::Model::Commands::UserCommands::LeaderboardCommands::RaisePlaceCounter(user, statistic, MatchSessionId()).Execute();
    };
    return backend;
}

}  // namespace

const JsonOverrideTable<MatchRewardsControllerSettings>& MatchRewardsControllerSettings::OverrideMembers() {
    using S = MatchRewardsControllerSettings;
    // The strings are the keys looked up in the title data, so renaming a field must leave its
    // string as it is. The table is built once and shared by every settings object.
    static const auto table = JsonOverrideTable<S>("MatchRewardsControllerSettings")
                                  .Member("TrophiesReward", &S::TrophiesReward)
                                  .Member("SoftCurrencyReward", &S::SoftCurrencyReward)
                                  .Member("SoftCurrencyMaxRewardPerDay", &S::SoftCurrencyMaxRewardPerDay)
                                  .Member("BattleStarsReward", &S::BattleStarsReward)
                                  .Member("EasterEggsReward", &S::EasterEggsReward)
                                  .Member("XPReward", &S::XPReward);
    return table;
}

// Looks up without inserting, unlike Create, so asking for an unknown gameplay service leaves no
// empty entry behind.
MatchRewardsController* MatchRewardsController::For(const GameplayManager* gameplay) {
    auto found = Controllers().find(gameplay);
    return gameplay != nullptr && found != Controllers().end() ? found->second.get() : nullptr;
}

MatchRewardsController* MatchRewardsController::Create(GameplayManager* gameplay) {
    // The subscript inserts an empty slot for a new key, and the next line fills it. For an
    // existing key the slot is already set, and the same controller comes back.
    auto& controller = Controllers()[gameplay];
    if (!controller) controller = std::make_unique<MatchRewardsController>(gameplay);
    return controller.get();
}

void MatchRewardsController::Destroy(const GameplayManager* gameplay) {
    auto found = Controllers().find(gameplay);
    if (found == Controllers().end()) return;
    // Out of the map first: the controller's disposal must not find itself.
    std::unique_ptr<MatchRewardsController> gone = std::move(found->second);
    Controllers().erase(found);
}

MatchRewardsController::MatchRewardsController(GameplayManager* gameplay) : MatchRewardsController(gameplay, RealBackend()) {}

// The constructor that does the work; the one-argument form passes it the real backend. Any
// function left empty in `backend` is skipped, since each is tested before it is called.
MatchRewardsController::MatchRewardsController(GameplayManager* gameplay, Backend backend)
    : _gameplay(gameplay), _backend(std::move(backend)) {
    // Without a title-data service (a bare test world) the defaults stand.
    if (OptionalService<TitleDataManager>() != nullptr) _settings.Initialize();
    // The handler looks the analytics service up at each raise, so the service may appear or go
    // away during the controller's life.
    _analyticsToken = OnLocalRewardsReceived.Subscribe(
        [](const EventList& events, MatchPlayerBehaviour* mine, MatchRewardsController& controller) {
            if (auto* analytics = OptionalService<AnalyticsManager>())
                AnalyticsMatchEnd::OnLocalRewardsReceivedHandler(*analytics, events, mine, controller);
        },
        this);
}

MatchRewardsController::~MatchRewardsController() { Dispose(); }

// May run more than once, as the destructor calls it again: the token is zeroed after the
// unsubscribe, so a second call does not remove the handler twice.
void MatchRewardsController::Dispose() {
    _settings.UnsubscribeFromTitleData();
    if (_analyticsToken) OnLocalRewardsReceived.Unsubscribe(_analyticsToken);
    _analyticsToken = 0;
}

// The switch between the two halves of the flow. Where it is true PredictLocalRewards returns at
// once; where it is false RewardAllUsers stops after the prediction and RewardDefeated does
// nothing.
bool MatchRewardsController::GiveRewards() const { return NetworkManager::IsMatchmakingServer(); }

// Multipliers are applied one after another with a rounding after each, so their order can matter.
// From 10 coins, 0.25 gives 2.5, rounded to 2, and a further 3 gives 6; rounding just once at the
// end would turn 7.5 into 8.
int MatchRewardsController::CoinsFor(int softCurrencyReward, const EventList& events) {
    double coins = softCurrencyReward;
    for (const auto& event : events) {
        if (!event || event->Type() != Enumerators::CalendarEventType::TripleCoins) continue;
        const auto* common = dynamic_cast<const DTO::CommonEvent*>(event.get());
        // Written as a negated comparison so that a NaN multiplier is skipped too, along with zero
        // and negative ones.
        if (common == nullptr || !(common->multiplier > 0)) continue;
        // nearbyint rounds halves to even under the default rounding mode.
        coins = std::nearbyint(static_cast<double>(common->multiplier) * coins);
    }
    return static_cast<int>(coins);
}

// The returned names are the statistic names handed to raisePlaceCounter, so they must match what
// the backend counts. Rank 0, rank 4 and beyond give no counter.
std::optional<std::string> MatchRewardsController::PlaceCounterFor(int rank, bool defeated) {
    if (defeated) return std::nullopt;
    switch (rank) {
        case 1: return "WasAtFirstPlace";
        case 2: return "WasAtSecondPlace";
        case 3: return "WasAtThirdPlace";
        default: return std::nullopt;
    }
}

// Without a calendar service the list is empty, which leaves the coins unmultiplied and the event
// statistics blank.
MatchRewardsController::EventList MatchRewardsController::RunningEvents() const {
    auto* calendar = OptionalService<CalendarEventsManager>();
    return calendar != nullptr ? calendar->CurrentMatchEvents() : EventList{};
}

// Rows are matched by the address of the player data, not by name, so two players with the same
// name stay apart. The result points into the board's own list and should not be held across an
// UpdateList.
const LeaderboardsItemModel* MatchRewardsController::RowOf(const MatchPlayerData& data, bool rebuilt) const {
    Leaderboards* board = _gameplay != nullptr ? _gameplay->Leaderboards() : nullptr;
    if (board != nullptr)
        for (const auto& row : board->List)
            if (row.playerData == &data) return &row;
    // The `rebuilt` flag ends the recursion: the first miss logs, refreshes the list and searches
    // again, and a second miss returns null. Without a board the retry finds nothing either.
    if (!rebuilt) {
        Engine::Debug::LogWarning("Failed to find match results for: " + data.Name +
                                  ", players count: " + std::to_string(board != nullptr ? board->List.size() : 0));
        if (board != nullptr) board->UpdateList();
        return RowOf(data, true);
    }
    return nullptr;
}

void MatchRewardsController::RewardAllUsers() {
    // When the tutorial's own controller hands out the single-player rewards, neither the
    // prediction nor the server report runs.
    if (auto* tutorial = OptionalService<TutorialManager>())
        if (TutorialRewardsController* rewards = tutorial->RewardsController(); rewards && rewards->GiveSinglePlayerRewards())
            return;
    // Stored before the prediction, which needs the XP from before this match and then runs the
    // commands that credit the user. With no current user the field keeps its earlier value, 0 at
    // first.
    if (auto* data = OptionalService<DataManager>())
        if (::Model::User* user = data->CurrentUser()) _myPreviousXP = user->ProgressContainer().ProgressData.XP;
    // Called on every peer that gets here; it returns by itself on the match server, where the
    // rest of this method takes over.
    PredictLocalRewards();
    if (!GiveRewards()) return;
    if (_gameplay != nullptr && _gameplay->GameplayMode() == Enumerators::GameplayMode::Tutorial) return;
    PlayersRegistry* registry = _gameplay != nullptr ? _gameplay->PlayersRegistry() : nullptr;
    std::vector<Candidate> players;
    if (registry != nullptr)
        for (const auto& ref : registry->Players())
            if (MatchPlayerBehaviour* player = ref.Get()) players.push_back(CandidateOf(*player));
    RewardPlayers(players, RunningEvents());
}

// Works in two passes: the first drops those who get no record, so the logged count is known
// before any reward is made, and the second builds the records.
void MatchRewardsController::RewardPlayers(const std::vector<Candidate>& players, const EventList& events) {
    std::vector<Candidate> collected;
    for (const auto& player : players) {
        const MatchPlayerData& data = *player.data;
        if (player.isBot || data.PlayerStatistics.hasLeft || data.PlayerStatistics.receivedRewards) continue;
        // The ticket goes into the session context Reward builds, so a player without one cannot
        // be reported. receivedRewards stays unset for them.
        if (data.BackendClientSessionTicket.empty()) {
            Engine::Debug::Log("RewardAllUsers: no record for unverified player " + std::to_string(data.PlayerId) +
                               " (connection " + std::to_string(player.connectionId) + ")");
            continue;
        }
        collected.push_back(player);
    }
    Engine::Debug::Log("<color=green>RewardAllUsers: " + std::to_string(collected.size()) + "</color>");
    Records records;
    // The result can be ignored because Reward repeats the bot, left and already-rewarded checks.
    // If a player is listed twice, the first call sets receivedRewards and the second adds no
    // record.
    for (const auto& player : collected) Reward(player, events, records);
    // Every collected player contributes its record before the single call goes out.
    if (records.empty()) return;
    ::Model::Commands::EndMatchCommand::LogReport(records);
    if (_backend.endMatch) _backend.endMatch(records);
}

void MatchRewardsController::RewardDefeated(MatchPlayerBehaviour& player) {
    if (!GiveRewards()) return;
    RewardOne(CandidateOf(player), RunningEvents());
}

// Sends a batch of one through the same endMatch function. Reward marks the player as rewarded,
// which keeps them out of RewardPlayers at the end of the match.
void MatchRewardsController::RewardOne(const Candidate& player, const EventList& events) {
    if (player.data->BackendClientSessionTicket.empty()) {
        Engine::Debug::Log("RewardDefeated: no record for unverified player " + std::to_string(player.data->PlayerId) +
                           " (connection " + std::to_string(player.connectionId) + ")");
        return;
    }
    Records records;
    if (!Reward(player, events, records) || records.empty()) return;
    ::Model::Commands::EndMatchCommand::LogReport(records);
    if (_backend.endMatch) _backend.endMatch(records);
}

MatchRewardsController::Prediction MatchRewardsController::Predict(int victoryPoints, int previousXp, int lastLevelBorder,
                                                                  int coinsCollectedToday) const {
    Prediction prediction;
    prediction.xp = GameplayManager::XPFromTrophiesClamped(victoryPoints, previousXp, lastLevelBorder);
    prediction.trophies = victoryPoints;
    // The cap decides whether coins are given but does not trim the amount. With the default
    // reward of 10 and cap of 200, a player at 195 is still predicted the full 10, and one at 200
    // gets 0.
    if (coinsCollectedToday < _settings.SoftCurrencyMaxRewardPerDay) prediction.coins = _settings.SoftCurrencyReward;
    return prediction;
}

// Changes the local user through commands and leaves the player's receivedRewards flag alone.
// Every missing piece, from the gameplay service to the user, ends it without credit and without
// raising the event.
void MatchRewardsController::PredictLocalRewards() {
    if (GiveRewards() || _gameplay == nullptr) return;
    if (_gameplay->GameplayMode() == Enumerators::GameplayMode::Tutorial) return;
    PlayersRegistry* registry = _gameplay->PlayersRegistry();
    MatchPlayerBehaviour* mine = registry != nullptr ? registry->MyPlayer() : nullptr;
    if (mine == nullptr || mine->Data().PlayerStatistics.hasLeft) return;
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    if (user == nullptr) return;

    ::Model::StaticDatas::StaticData* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* rows = statics != nullptr ? &statics->LevelProgressContainer().LevelProgress.progressLevelDatas : nullptr;
    // The XP border of the last level row bounds the grant, so the rows are expected in ascending
    // order. Without static data 0 is passed on.
    const int lastBorder = rows != nullptr && !rows->empty() ? rows->back().ReachXPBorder : 0;
    const int victoryPoints = mine->Data().PlayerStatistics.victoryPoints;
    const Prediction prediction =
        Predict(victoryPoints, _myPreviousXP, lastBorder, user->DailyRewards().UserDailyRewardsData.CoinsCollectedToday);
    Engine::Debug::Log("Match rewards predicted: XP " + std::to_string(prediction.xp) + ", trophies " +
                       std::to_string(prediction.trophies) + ", coins " + std::to_string(prediction.coins));
    using Source = Enumerators::AnalyticsSource;
    ::Model::Commands::UserCommands::AddProgressCommand(*user, prediction.xp, Source::MatchEnding).Execute();
    ::Model::Commands::UserCommands::AddDailyRewardsCommand(*user, prediction.trophies, Source::MatchEnding).Execute();
    if (prediction.coins > 0)
        ::Model::Commands::UserCommands::AddCurrencyUserCommand(*user, Enumerators::GameResourceId::SoftCurrency,
                                                                prediction.coins, {}, Source::MatchEnding)
            .Execute();
    OnLocalRewardsReceived.Raise(RunningEvents(), mine, *this);
}

// Builds the rows from its arguments and the settings alone, without asking any service, so the
// same input gives the same rows. ShowMatchRewards collects that input.
std::vector<RewardItemContent> MatchRewardsController::MatchRewardRows(const Dialogs::RaceResultsDialogState& state,
                                                                       const EventList& events,
                                                                       const RewardRowsInput& input) const {
    using Type = Enumerators::StoreItemContentType;
    auto row = [](Type type, int quantity) {
        RewardItemContent content;
        content.type = type;
        content.quantity = quantity;
        return content;
    };
    const MatchPlayerData* mine = state.MyResults.playerData;
    std::vector<RewardItemContent> rows;
    // The XP row is added even at 0, and also when the state carries no player data, so the dialog
    // has at least one row.
    rows.push_back(row(Type::XP, mine != nullptr ? mine->PlayerStatistics.xp : 0));
    if (input.coinsCollectedToday < _settings.SoftCurrencyMaxRewardPerDay)
        rows.push_back(row(Type::Coins, _settings.SoftCurrencyReward));
    // Stops at the first battle pass event, whether or not it gave a row, so a second one cannot
    // add its stars again.
    for (const auto& event : events) {
        if (!event || event->Type() != Enumerators::CalendarEventType::BattlePass) continue;
        if (dynamic_cast<const DTO::BattlePassEvent*>(event.get()) != nullptr && !input.battlePassAtLastLevel)
            rows.push_back(row(Type::BattleStars, _settings.BattleStarsReward));
        break;
    }
    for (const auto& event : events) {
        if (!event || event->Type() == Enumerators::CalendarEventType::BattlePass) continue;
        if (dynamic_cast<const DTO::SeasonEvent*>(event.get()) == nullptr) continue;
        if (event->Type() == Enumerators::CalendarEventType::Easter && !input.easterAtLastLevel)
            rows.push_back(row(Type::EasterEventPoints, _settings.EasterEggsReward));
        // Reached for the first season event of any type: if that is not Easter, an Easter event
        // further down the list adds nothing.
        break;
    }
    const int trophies = mine != nullptr ? mine->PlayerStatistics.victoryPoints : 0;
    if (trophies > 0) rows.push_back(row(Type::Trophy, trophies));
    return rows;
}

// Missing services leave the input at its defaults: no coins collected today and no event at its
// last level, so the rows for coins and running events are shown rather than hidden.
void MatchRewardsController::ShowMatchRewards(const Dialogs::RaceResultsDialogState& state) {
    RewardRowsInput input;
    auto* data = OptionalService<DataManager>();
    if (::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr)
        input.coinsCollectedToday = user->DailyRewards().UserDailyRewardsData.CoinsCollectedToday;
    auto* calendar = OptionalService<CalendarEventsManager>();
    if (calendar != nullptr) {
        input.battlePassAtLastLevel = calendar->IsMaxBattlePassLevel();
        input.easterAtLastLevel = calendar->IsMaxLevel(Enumerators::CalendarEventType::Easter);
    }
    auto rows = MatchRewardRows(state, RunningEvents(), input);
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (dialogs == nullptr) return;
    dialogs->Open(Dialogs::DialogTypeId::MatchRewardDialog,
                  std::make_shared<LootboxOpeningState>(std::move(rows), state.IsVictory ? LootBoxOpeningChainType::WinMatch
                                                                                         : LootBoxOpeningChainType::DefeatMatch));
}

// Order matters here: mark the player, run the quest and achievement checks, copy their progress
// into the record, then send the leaderboard and place writes. Those writes leave at once, before
// the caller's endMatch call.
bool MatchRewardsController::Reward(const Candidate& player, const EventList& events, Records& records) {
    MatchPlayerData& data = *player.data;
    PlayerStatistics& stats = data.PlayerStatistics;
    if (player.isBot || stats.hasLeft || stats.receivedRewards) return false;
    Engine::Debug::Log("<color=green>Reward: " + data.Name + "</color>");

    LeaderboardsItemModel row;
    if (const LeaderboardsItemModel* found = RowOf(data)) {
        // Copied, so the fallback below can fill a row of its own and both cases continue with the
        // same local object.
        row = *found;
    } else {
        // Still missing: counted and reported last, like a player who dropped out, so the
        // others' report goes out.
        row.rank = PlayersRegistry::MaxPlayers;
        row.playerData = &data;
    }
    const int rank = row.rank;
    // Set before anything is sent, so a later call for this player returns at the top even if a
    // backend write fails.
    stats.receivedRewards = true;
    // The end-of-match counts go into the counters the record carries.
    QuestManager::CheckEndMatchQuests(&data, QuestManager::FactsOf(player.kart), &row);
    AchievementManager::CheckEndMatchAchievements(&data, &row);

    // Stands in for the player in backend calls and carries just the name, id and session ticket;
    // no progress is loaded into it.
    auto user = std::make_unique<::Model::User>();
    user->Name = data.Name;
    user->backendPlayerId = data.BackendId;
    user->AuthenticationContext = ::Model::SessionContext{data.BackendId, data.BackendClientSessionTicket, {}};

    // The server knows no player's XP: only the last level's border bounds the grant here.
    stats.xp = GameplayManager::XPFromTrophiesClamped(stats.victoryPoints, _myPreviousXP);

    DTO::PlayerMatchEndData record;
    record.BackendPlayerId = data.BackendId;
    record.GrantTrophies = stats.victoryPoints;
    record.GrantXP = stats.xp;
    record.GrantSC = CoinsFor(_settings.SoftCurrencyReward, events);
    record.QuestStatistics = data.QuestsProgress;
    record.AchievementStatistics = data.AchievementsProgress;
    // Battle pass and Easter report a fixed figure from the settings, Christmas the gifts this
    // player collected. Values are assigned by type, so two running events of one type leave a
    // single entry, not a sum.
    for (const auto& event : events) {
        if (!event) continue;
        switch (event->Type()) {
            case Enumerators::CalendarEventType::BattlePass:
                record.CalendarEventStatistics[event->Type()] = _settings.BattleStarsReward;
                break;
            case Enumerators::CalendarEventType::Christmas:
                record.CalendarEventStatistics[event->Type()] = stats.christmasGiftsCollected;
                break;
            case Enumerators::CalendarEventType::Easter:
                record.CalendarEventStatistics[event->Type()] = _settings.EasterEggsReward;
                break;
            default: break;
        }
    }
    ::Model::User& kept = *user;
    // Moving the pointer does not move the user, so `kept` and the address in the record stay
    // valid even when the vector grows. The users are held until the controller goes.
    _users.push_back(std::move(user));
    records.emplace_back(&kept, std::move(record));

    // A player with 12 victory points sends three writes of 12, one per board; with 0 points none
    // is sent.
    if (stats.victoryPoints > 0 && _backend.addLeaderboardPoints)
        for (LeaderboardTypeId board : {LeaderboardTypeId::TotalPointsGlobal, LeaderboardTypeId::TotalPointsGlobalNew,
                                        LeaderboardTypeId::TotalPointsByContinent})
            _backend.addLeaderboardPoints(kept, board, stats.victoryPoints, data.ContinentCode);

    if (auto counter = PlaceCounterFor(rank, stats.isDefeated); counter && _backend.raisePlaceCounter)
        _backend.raisePlaceCounter(kept, *counter);
    return true;
}

}  // namespace Marvane
