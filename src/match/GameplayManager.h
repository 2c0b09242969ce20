#pragma once

#include <memory>
#include <vector>

#include "app/IService.h"
#include "match/GameplayMode.h"
#include "match/GameplaySettings.h"
#include "match/LeaderboardsItemModel.h"
#include "platform/engine/Event.h"

namespace Marvane {

class SceneManager;

// The match service. This much is what the application frame reads: the match mode, the match
// settings from content, and the round state; the match itself comes with the match rules.
class GameplayManager : public Marvane::IService {
public:
    GameplayManager();
    ~GameplayManager() override;

    // Loads the settings (defaults until they arrive) and follows the scene changes.
    void Init() override;
    void Dispose() override;

    // Stores the mode and raises OnModeChanged with it.
    void SetMode(Enumerators::GameplayMode mode);
    Enumerators::GameplayMode GameplayMode() const { return _gameplayMode; }
    Engine::Event<Enumerators::GameplayMode> OnModeChanged;

    const GameplaySettings& Settings() const { return *_settings; }
    void SetSettings(GameplaySettings settings) { _settings = std::make_shared<GameplaySettings>(std::move(settings)); }

    // A round is running; a round has just finished.
    bool RoundStarted() const { return _roundStarted; }
    bool RoundFinishedRecently() const { return _roundFinishedRecently; }
    void SetRoundStarted(bool started) { _roundStarted = started; }
    void SetRoundFinishedRecently(bool finished) { _roundFinishedRecently = finished; }

    // Raised at the end of a match, after the results screen (or the tutorial's follow-up).
    Engine::Event<> OnRaceResultsShown;
    // Raised when a match ends on a client or in single player (never on the match server), with
    // the player's own row and all rows.
    Engine::Event<const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&> OnRoundFinished;

private:
    void OnSceneChanged() {}

    Enumerators::GameplayMode _gameplayMode = Enumerators::GameplayMode::Classic;
    std::shared_ptr<GameplaySettings> _settings = std::make_shared<GameplaySettings>();
    bool _roundStarted = false;
    bool _roundFinishedRecently = false;
    SceneManager* _sceneManager = nullptr;
    Engine::EventToken _sceneChangedToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
