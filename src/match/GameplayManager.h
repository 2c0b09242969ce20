#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/IService.h"
#include "match/GameplayMode.h"
#include "match/GameplaySettings.h"
#include "match/Leaderboards.h"
#include "match/LeaderboardsItemModel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"

namespace TarnwellKartPhysics {
class KartCameraManager;
}

namespace Net {
class NetworkRuntime;
}

namespace Marvane {

class KartStatistics;
class Leaderboards;
class MatchPlayerBehaviour;
class MatchPlayerData;
class ObjectivesController;
class PauseController;
class BuffRegistry;
class UnstuckController;
class PlayersRegistry;
class SceneManager;
class SpectatorModeController;
class TrophiesGainController;
class WorldObjects;
class WZStationsController;
class MatchState;

namespace Enumerators {
// The network role of this process in the current round, set at round start.
enum class NetworkState : int { SinglePlayer = 0, Server = 1, Client = 2 };
inline constexpr EnumEntry<NetworkState> NetworkStateNames[] = {
    {NetworkState::SinglePlayer, "SinglePlayer"},
    {NetworkState::Server, "Server"},
    {NetworkState::Client, "Client"},
};
constexpr std::span<const EnumEntry<NetworkState>> EnumTable(NetworkState) { return NetworkStateNames; }
}  // namespace Enumerators

// What the analytics of a finished networked match are told of it.
struct AnalyticsMatchData {
    AnalyticsMatchData(std::string id, Engine::WallTime start, Engine::WallTime finish)
        : matchID(std::move(id)), matchStartTime(start), matchFinishTime(finish) {}
    std::string matchID;
    Engine::WallTime matchStartTime{};
    Engine::WallTime matchFinishTime{};
};

// The match service: carries one match from the gameplay scene's entry to the results in the
// main scene. It holds the match mode, the network role and the settings, owns the per-match
// controllers, starts the round, decides when and how it ends, sends the host's final ranking and
// drives the client's way back (race-end dialog, scene change, results or lobby).
class GameplayManager : public Marvane::IService {
public:
    // Seconds between a finish and the scene change.
    static constexpr float RACE_END_DELAY = 4.0f;
    // Seconds from the round's start to the end of its start countdown.
    static constexpr float ROUND_START_COUNTDOWN = 3.5f;
    // Address of the ranking panel's settings in content.
    static constexpr const char* LeaderboardsSettingsAddress = "gameplay/LeaderboardsSettings";

    GameplayManager();
    ~GameplayManager() override;

    // Takes the services, loads the settings (defaults until they arrive), creates the
    // controllers and follows the scene changes.
    void Init() override;
    void Dispose() override;

    // Stores the mode and raises OnModeChanged with it.
    void SetMode(Enumerators::GameplayMode mode);
    Enumerators::GameplayMode GameplayMode() const { return _gameplayMode; }
    Engine::Event<Enumerators::GameplayMode> OnModeChanged;

    const GameplaySettings& Settings() const { return *_settings; }
    void SetSettings(GameplaySettings settings) { _settings = std::make_shared<GameplaySettings>(std::move(settings)); }
    const Marvane::LeaderboardsSettings& LeaderboardsSettings() const { return _leaderboardsSettings; }

    // The 20 players of the match; none before Init and after Dispose.
    Marvane::PlayersRegistry* PlayersRegistry() const { return _playersRegistry.get(); }
    // The live match players of the registry, in player id order: the one read of them that the
    // ranking and the automatic points share.
    std::vector<MatchPlayerBehaviour*> Players() const;
    // The network role, as the runtime reported it at the last round start.
    Enumerators::NetworkState NetworkState() const { return _networkState; }

    // The controllers; none before Init. The ranking is made at every gameplay scene entry.
    Marvane::PauseController* PauseController() const { return _pauseController.get(); }
    // The round's synced buffs; none before Init.
    Marvane::BuffRegistry* BuffRegistry() const { return _buffRegistry.get(); }
    // The local player's unstuck watcher (the pause dialog's button starts it); none before Init.
    Marvane::UnstuckController* UnstuckController() const { return _unstuckController.get(); }
    Marvane::TrophiesGainController* TrophiesGainController() const { return _trophiesGainController.get(); }
    // The own player's watching of the others once defeated; none before Init.
    Marvane::SpectatorModeController* SpectatorModeController() const { return _spectatorModeController.get(); }
    Marvane::WorldObjects* WorldObjects() const { return _worldObjects.get(); }
    Marvane::WZStationsController* WZStationsController() const { return _wzStationsController.get(); }
    Marvane::Leaderboards* Leaderboards() const { return _leaderboards.get(); }
    // The kills of the running match; made anew at every round start, none before the first.
    Marvane::MatchState* CurrentMatchState() const { return _matchState.get(); }

    // The objectives of the current gameplay scene, of the mode's variant; none before the first
    // scene entry.
    Marvane::ObjectivesController* ObjectivesController() const { return _objectivesController.get(); }

    // Gameplay scene entry: the mode's objectives and ranking.
    void InitializeControllers();
    // The host's objectives are used up: a global finish.
    void OnObjectivesFinishedHandler();

    // Every peer, when the match starts: the round runs from now on, the controllers are
    // initialised, the network role is taken from the runtime and OnRoundStarted is raised; the
    // start countdown ends 3.5 s later.
    void StartRound();
    Engine::Event<> OnRoundStarted;
    Engine::Event<> OnRoundStartCountdownFinished;

    // The gameplay scene's match camera, found when the scene becomes current; none before or
    // once it is gone.
    TarnwellKartPhysics::KartCameraManager* KartCamera() const;
    Engine::Event<TarnwellKartPhysics::KartCameraManager*> OnKartCameraFound;

    // Ends the round (see the six flags' callers). A client may not end a match on its own, a
    // finish outside a running round needs force, none outside the gameplay scene runs, and a
    // global one is refused while IgnoreServerRoundFinishEvent is set. Returns whether it ran.
    bool FinishAndShowResults(bool globalFinish, bool finishOnBtn, bool force, bool leaderboardUpdatedFromServer,
                              bool skipResultsScreen, bool skipFading);
    void IgnoreRoundFinishedServerEvent(bool value) { _ignoreServerRoundFinishEvent = value; }
    bool IgnoreServerRoundFinishEvent() const { return _ignoreServerRoundFinishEvent; }
    // The match's controllers and karts stop and the network session's bookkeeping ends.
    void FinishRound();
#ifdef MARVANE_DEV_TOOLS
    // The developer dialog's finish: a forced global finish with the ranking as it stands.
    void DevFinishRound() { FinishAndShowResults(true, false, true, true, false, false); }
#endif

    // The XP a match's victory points give, capped so that the player's XP never passes the
    // last level's border; 0 once it has reached it. The border is the level table's last.
    static int XPFromTrophiesClamped(int victoryPoints, int previousXp);
    static int XPFromTrophiesClamped(int victoryPoints, int previousXp, int lastLevelBorder);

    // A spectator's own defeat results, with the ranking as it stands (internet and no
    // disconnect only).
    void ShowSpectatorDefeatScreen();

    // A round is running; a round has just finished (until the main scene has loaded).
    bool RoundStarted() const { return _roundStarted; }
    bool RoundFinishedRecently() const { return _roundFinishedRecently; }
    bool RoundFinishedByServer() const { return _roundFinishedByServer; }
    void SetRoundStarted(bool started) { _roundStarted = started; }
    void SetRoundFinishedRecently(bool finished) { _roundFinishedRecently = finished; }

    // Set when the round's start countdown ends (UTC); play times count from it.
    Engine::WallTime MatchStartTime{};
    // Set by a finish (UTC).
    Engine::WallTime MatchFinishTime{};

    // The final ranking of the last finish and its own row. Their player records are the
    // service's copies, valid until the next finish.
    const std::vector<LeaderboardsItemModel>& LeaderboardsList() const { return _leaderboardsList; }
    const LeaderboardsItemModel& MyResults() const { return _myResults; }

    // Raised at the end of a match, after the results screen (or the tutorial's follow-up).
    Engine::Event<> OnRaceResultsShown;
    // Raised when a match ends on a client or in single player (never on the match server), with
    // the player's own row and all rows.
    Engine::Event<const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&> OnRoundFinished;
    // A networked match's end on a client: the session id and the own player's record.
    Engine::Event<const std::string&, MatchPlayerData*> OnRewarded;
    // A networked match's end on a client: its times and the final ranking.
    Engine::Event<const AnalyticsMatchData&, const std::vector<LeaderboardsItemModel>&> OnMatchEnd;

    // The pending start countdown and post-match wait.
    bool IsRoundTimerRunning() const;
    bool IsRaceEndSequenceRunning() const;

private:
    struct Role {
        bool running = false;
        bool singlePlayer = false;
        bool server = false;
        bool client = false;
    };
    Role NetworkRole() const;

    void OnSceneChanged();
    void OnSceneLoadedHandler();
    void ResetUI();
    void UpdateLeaderboards(bool leaderboardUpdatedFromServer);
    void GenerateMyResults();
    void FillInfoForDisconnectedPlayer();
    void SendMatchEndEvent();
    void StopAllKarts();
    void PickRaceEndDialogState(bool finishOnBtn);
    void PickRaceResultScreen(bool finishOnBtn);
    void ShutdownNetwork();
    void OpenResultsDialog();
    SceneManager* Scenes();
    std::string SessionId() const;
    bool TutorialReplayed() const;
    bool WasDisconnected() const;
    std::string MyName() const;
    int MyPreviousXp() const;
    // A copy of a player record (and its karts' statistics) that outlives the match.
    MatchPlayerData* KeepRecord(const MatchPlayerData& source);
    void KillTimers();

    Enumerators::GameplayMode _gameplayMode = Enumerators::GameplayMode::Immortal;
    Enumerators::NetworkState _networkState = Enumerators::NetworkState::SinglePlayer;
    std::unique_ptr<Marvane::SpectatorModeController> _spectatorModeController;
    std::unique_ptr<Marvane::PlayersRegistry> _playersRegistry;
    std::unique_ptr<Marvane::BuffRegistry> _buffRegistry;
    std::unique_ptr<Marvane::TrophiesGainController> _trophiesGainController;
    std::unique_ptr<Marvane::PauseController> _pauseController;
    std::unique_ptr<Marvane::UnstuckController> _unstuckController;
    std::unique_ptr<Marvane::WorldObjects> _worldObjects;
    std::unique_ptr<Marvane::WZStationsController> _wzStationsController;
    std::unique_ptr<Marvane::Leaderboards> _leaderboards;
    std::unique_ptr<Marvane::ObjectivesController> _objectivesController;
    std::unique_ptr<Marvane::MatchState> _matchState;
    std::shared_ptr<GameplaySettings> _settings = std::make_shared<GameplaySettings>();
    Marvane::LeaderboardsSettings _leaderboardsSettings;
    bool _roundStarted = false;
    bool _roundFinishedRecently = false;
    bool _roundFinishedByServer = false;
    bool _ignoreServerRoundFinishEvent = false;
    bool _skipResultsScreen = false;
    bool _showDefeatScreen = false;
    bool _finishedMatch = false;
    std::vector<LeaderboardsItemModel> _leaderboardsList;
    LeaderboardsItemModel _myResults;
    std::vector<std::unique_ptr<MatchPlayerData>> _keptRecords;
    std::vector<std::unique_ptr<KartStatistics>> _keptKartStatistics;
    Tweening::SequenceHandle _roundTimer;
    Tweening::SequenceHandle _raceEndSequence;
    Net::NetworkRuntime* _finishedRuntime = nullptr;
    SceneManager* _sceneManager = nullptr;
    Engine::Ref<Engine::Component> _kartCamera;
    Engine::EventToken _sceneChangedToken = 0;
    Engine::EventToken _sceneLoadedToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
