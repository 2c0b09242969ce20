#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/JsonOverrides.h"
#include "backend/RewardItemContent.h"
#include "backend/TitleDataConfigurableBase.h"
#include "backend/commands/EndMatchCommand.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/staticdata/LeaderboardStaticData.h"
#include "platform/engine/Event.h"

namespace Model {
class User;
}
namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane::Dialogs {
class RaceResultsDialogState;
}

namespace Marvane {

class GameplayManager;
class MatchPlayerBehaviour;
class MatchPlayerData;
struct LeaderboardsItemModel;

// The reward figures; the member "MatchRewardsControllerSettings" of the title-data settings
// object overrides the ones it names.
class MatchRewardsControllerSettings : public Core::Managers::TitleDataConfigurable<MatchRewardsControllerSettings> {
public:
    int TrophiesReward = 0;
    int SoftCurrencyReward = 10;
    int SoftCurrencyMaxRewardPerDay = 200;
    int BattleStarsReward = 3;
    int EasterEggsReward = 1;
    int XPReward = 5;

    static const JsonOverrideTable<MatchRewardsControllerSettings>& OverrideMembers();
};

// Turns each player's match into an end-of-match record and reports them: on the match server one
// EndMatch call for everybody at the end, and one of its own for a player defeated earlier.
class MatchRewardsController {
public:
    using Records = ::Model::Commands::EndMatchCommand::MatchResults;
    using EventList = std::vector<std::shared_ptr<DTO::CalendarEvent>>;

    // What the controller asks of the backend; the defaults make the real calls. Tests replace them.
    struct Backend {
        std::function<void(const Records&)> endMatch;
        // `continent` is the player's leaderboard continent code.
        std::function<void(::Model::User&, ::Model::StaticDatas::Leaderboards::LeaderboardTypeId, int points, int continent)>
            addLeaderboardPoints;
        // Raises the named place counter ("WasAtFirstPlace" ...) of the player by one.
        std::function<void(::Model::User&, const std::string& statistic)> raisePlaceCounter;
    };

    // One player as the rewards see it.
    struct Candidate {
        MatchPlayerData* data = nullptr;
        bool isBot = false;
        // The controlling client's connection number; -1 when none controls the player.
        int connectionId = -1;
        // The player's bound kart at the end (what the end-of-match quests read of it); none
        // between karts.
        const TarnwellKartPhysics::Kart* kart = nullptr;
    };

    explicit MatchRewardsController(GameplayManager* gameplay);
    MatchRewardsController(GameplayManager* gameplay, Backend backend);
    ~MatchRewardsController();
    MatchRewardsController(const MatchRewardsController&) = delete;
    MatchRewardsController& operator=(const MatchRewardsController&) = delete;

    // The controller the gameplay service made at its start; none before or for none. Tests run
    // several peers in one process, each with its own gameplay service and controller.
    static MatchRewardsController* For(const GameplayManager* gameplay);
    // Makes the controller of `gameplay` (once: later calls keep the first).
    static MatchRewardsController* Create(GameplayManager* gameplay);
    // Ends the controller of `gameplay`.
    static void Destroy(const GameplayManager* gameplay);

    int SoftCurrencyReward() const { return _settings.SoftCurrencyReward; }
    int SoftCurrencyMaxRewardPerDay() const { return _settings.SoftCurrencyMaxRewardPerDay; }
    int BattleStarsReward() const { return _settings.BattleStarsReward; }
    int EasterEggsReward() const { return _settings.EasterEggsReward; }
    // Whether this process is the dedicated match server.
    bool GiveRewards() const;
    MatchRewardsControllerSettings& Settings() { return _settings; }

    // The end of the match on every peer.
    void RewardAllUsers();
    // Reports one player at once (match server only).
    void RewardDefeated(MatchPlayerBehaviour& player);

    // The match server's halves of the two calls above, on given players and running events.
    void RewardPlayers(const std::vector<Candidate>& players, const EventList& events);
    void RewardOne(const Candidate& player, const EventList& events);

    // The soft currency of one record: the reward times each running triple-coins multiplier
    // above 0, rounded to the nearest integer with halves to even.
    static int CoinsFor(int softCurrencyReward, const EventList& events);
    // The place counter a rank raises: ranks 1 to 3 only, and none for a defeated player.
    static std::optional<std::string> PlaceCounterFor(int rank, bool defeated);

    // What a client credits its own mirror with at the end of its match; the backend's grant
    // reaches the mirror at its next refresh.
    struct Prediction {
        int xp = 0;
        int trophies = 0;
        // 0 once today's coins reached the daily cap; the triple-coins multiplier is the server's.
        int coins = 0;
    };
    Prediction Predict(int victoryPoints, int previousXp, int lastLevelBorder, int coinsCollectedToday) const;
    // Raised after the local prediction with the running match events and the own player.
    Engine::Event<const EventList&, MatchPlayerBehaviour*, MatchRewardsController&> OnLocalRewardsReceived;

    // What the match reward dialog shows for the results screen's state, in order: XP, coins
    // (below the daily cap only), battle stars (a battle pass running and not at its last level),
    // Easter eggs (the first running season event other than the pass is Easter, not at its last
    // level), trophies (above 0).
    struct RewardRowsInput {
        int coinsCollectedToday = 0;
        bool battlePassAtLastLevel = false;
        bool easterAtLastLevel = false;
    };
    std::vector<RewardItemContent> MatchRewardRows(const Dialogs::RaceResultsDialogState& state, const EventList& events,
                                                   const RewardRowsInput& input) const;
    // Opens the match reward dialog with those rows, chained as a won or a lost match.
    void ShowMatchRewards(const Dialogs::RaceResultsDialogState& state);

    void Dispose();

private:
    // The client's half of RewardAllUsers.
    void PredictLocalRewards();
    // Fills the player's record into `records`; false (and nothing done) for a bot, a player who
    // left or one already rewarded.
    bool Reward(const Candidate& player, const EventList& events, Records& records);
    // The player's results row (rebuilding the list once when missing); none when still missing.
    const LeaderboardsItemModel* RowOf(const MatchPlayerData& data, bool rebuilt = false) const;
    EventList RunningEvents() const;

    GameplayManager* _gameplay = nullptr;
    Backend _backend;
    MatchRewardsControllerSettings _settings;
    int _myPreviousXP = 0;
    Engine::EventToken _analyticsToken = 0;
    // The players' backend identities; leaderboard writes in flight keep using them.
    std::vector<std::unique_ptr<::Model::User>> _users;
};

}  // namespace Marvane
