#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Net {
class Connection;
}

namespace Core::Managers {
class GameConfigManager;
}

namespace Marvane {

class GameplayManager;
class ObjectiveZonesSettings;
class SceneManager;

// Quits the dedicated match server when its one match is over or never comes, so the hosting
// agent gets its slot back. One countdown, re-armed when the gameplay scene has loaded (120 s for
// the players to arrive), when the round starts (the longest the match can last, plus a margin;
// at once with nobody connected) and at every disconnect from the round start on (30 s once
// nobody is left or the round is over). On every other process the component removes itself.
//
// The quit goes through Engine::Application::Quit, so it waits for pending end-of-match reports
// (their quit holds), at most the application's hold limit.
class AutoShutdown : public Engine::Component {
public:
    static constexpr float START_UPTIME = 120.0f;
    static constexpr float MATCH_DURATION_TAIL = 30.0f;
    static constexpr float PLAYERS_DISCONNECTED_TAIL = 30.0f;
    // Seconds from round start to the first objective.
    static constexpr std::int64_t OBJECTIVES_START_DELAY = 3;
    // No limit is longer than a day, whatever title data says.
    static constexpr std::int64_t MAXIMUM_MATCH_LIMIT = 24 * 60 * 60;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Seconds from round start until the match server gives up on the match, from the scene's
    // zone settings and the match's zone count, in 64 bits and within [30 s, one day]:
    //  - classic settings: 3 + startDelay + shrinkCount x shrinkDuration
    //    + max(shrinkCount - 1, 0) x stableZoneDuration + finishDelay + 30;
    //  - otherwise max(maxCommonZones x (reach + stay) + 30, 30).
    static std::int64_t MatchLimit(const ObjectiveZonesSettings& settings, int maxCommonZones);

    // Seconds left on the countdown; the limit last armed; whether it runs.
    float Timeout() const { return _timeout; }
    float MaximumUptime() const { return _maximumUptime; }
    bool IsRunning() const { return _isRunning; }

private:
    void OnSceneChangeComplete();
    void OnRoundStarted();
    void CheckPlayers();
    void OnDisconnected(Net::Connection& connection);
    void Shutdown();
    void Arm(float seconds);
    // Client connections of the host session; none when there is no host session.
    static int HostConnections(bool& hostExists);

    float _timeout = 0;
    float _maximumUptime = 0;
    bool _isRunning = false;

    GameplayManager* _gameplayManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    Core::Managers::GameConfigManager* _gameConfigManager = nullptr;
    Engine::EventToken _roundStartedToken = 0;
    Engine::EventToken _sceneChangeToken = 0;
    Engine::EventToken _disconnectedToken = 0;
};

}  // namespace Marvane
