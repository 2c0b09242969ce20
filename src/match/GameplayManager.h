#pragma once

#include <memory>
#include <span>
#include <vector>

#include "app/IService.h"
#include "match/GameplayMode.h"
#include "match/GameplaySettings.h"
#include "match/LeaderboardsItemModel.h"
#include "platform/engine/Event.h"
#include "platform/engine/Time.h"

namespace Marvane {

class PlayersRegistry;
class SceneManager;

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

// The match service. This much is what the application frame and the match session read: the
// match mode, the match settings from content, the players registry of the match, the network
// role and the round state; the controllers of the match rules come with the match lifecycle.
class GameplayManager : public Marvane::IService {
public:
    GameplayManager();
    ~GameplayManager() override;

    // Loads the settings (defaults until they arrive), creates the players registry and follows
    // the scene changes.
    void Init() override;
    void Dispose() override;

    // Stores the mode and raises OnModeChanged with it.
    void SetMode(Enumerators::GameplayMode mode);
    Enumerators::GameplayMode GameplayMode() const { return _gameplayMode; }
    Engine::Event<Enumerators::GameplayMode> OnModeChanged;

    const GameplaySettings& Settings() const { return *_settings; }
    void SetSettings(GameplaySettings settings) { _settings = std::make_shared<GameplaySettings>(std::move(settings)); }

    // The 20 players of the match; none before Init and after Dispose.
    Marvane::PlayersRegistry* PlayersRegistry() const { return _playersRegistry.get(); }
    // The network role, as the runtime reported it at the last round start.
    Enumerators::NetworkState NetworkState() const { return _networkState; }

    // Every peer, when the match starts: the round runs from now on, the network role is taken
    // from the runtime and OnRoundStarted is raised.
    void StartRound();
    Engine::Event<> OnRoundStarted;
    // The end of a round: it stops running and the players registry is emptied for the next match.
    void FinishRound();

    // A round is running; a round has just finished.
    bool RoundStarted() const { return _roundStarted; }
    bool RoundFinishedRecently() const { return _roundFinishedRecently; }
    void SetRoundStarted(bool started) { _roundStarted = started; }
    void SetRoundFinishedRecently(bool finished) { _roundFinishedRecently = finished; }

    // Set when the round's start countdown ends (UTC); play times count from it.
    Engine::WallTime MatchStartTime{};
    // Raised at the end of a match, after the results screen (or the tutorial's follow-up).
    Engine::Event<> OnRaceResultsShown;
    // Raised when a match ends on a client or in single player (never on the match server), with
    // the player's own row and all rows.
    Engine::Event<const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&> OnRoundFinished;

private:
    void OnSceneChanged() {}

    Enumerators::GameplayMode _gameplayMode = Enumerators::GameplayMode::Immortal;
    Enumerators::NetworkState _networkState = Enumerators::NetworkState::SinglePlayer;
    std::unique_ptr<Marvane::PlayersRegistry> _playersRegistry;
    std::shared_ptr<GameplaySettings> _settings = std::make_shared<GameplaySettings>();
    bool _roundStarted = false;
    bool _roundFinishedRecently = false;
    SceneManager* _sceneManager = nullptr;
    Engine::EventToken _sceneChangedToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
