/*
 * Runs one countdown that quits a matchmaking server when it reaches zero. Scene and round events
 * set its length, and Update takes the elapsed time off it. A round start computes the limit from
 * the zone settings and then checks the connections, which also hooks the disconnect event; later
 * disconnects repeat that check and can replace the limit with a short tail. The event handlers
 * capture this object, so their tokens are kept and given back on destruction.
 */
#include "netsession/AutoShutdown.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZonesSettings.h"
#include "netsession/NetworkManager.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Marvane {

namespace {

// Title data can hold any int; the arithmetic saturates instead of wrapping, and the result is
// clamped afterwards.
std::int64_t Add(std::int64_t a, std::int64_t b) {
    // A sum overflows only when both terms have the same sign, so the sign of b alone tells which
    // end of the range to return.
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t Multiply(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    // An overflowing product has no zero factor, so comparing signs is enough: unlike signs
    // saturate at the minimum, like signs at the maximum.
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

}  // namespace

std::int64_t AutoShutdown::MatchLimit(const ObjectiveZonesSettings& settings, int maxCommonZones) {
    const auto tail = static_cast<std::int64_t>(MATCH_DURATION_TAIL);
    std::int64_t limit = 0;
    if (settings.useClassicSettings) {
        // The single-zone sequence the host really plays: the first reach, every shrink, the
        // reaches between shrinks and the final stay, after the objectives' start delay.
        const auto& classic = settings.classicSettings;
        limit = OBJECTIVES_START_DELAY;
        limit = Add(limit, classic.startDelay);
        limit = Add(limit, Multiply(classic.shrinkCount, classic.shrinkDuration));
        // The subtraction is done in 64 bits, so even the smallest int cannot wrap. A single
        // shrink has no stay between shrinks, and a count of 0 gives 0 here instead of -1.
        limit = Add(limit, Multiply(std::max(classic.shrinkCount - std::int64_t{1}, std::int64_t{0}),
                                    classic.stableZoneDuration));
        limit = Add(limit, classic.finishDelay);
        limit = Add(limit, tail);
    } else {
        const std::int64_t zone = Add(settings.reachZoneTimeframe, settings.stayInZoneTimeframe);
        limit = Add(Multiply(maxCommonZones, zone), tail);
    }
    // A negative total ends up at the 30 s tail. For 3 zones with 60 s to reach and 30 s to stay,
    // the sum is 3 x 90 + 30 = 300 s and passes unchanged.
    return std::clamp(limit, tail, MAXIMUM_MATCH_LIMIT);
}

void AutoShutdown::Start() {
    if (!NetworkManager::IsMatchmakingServer()) {
        // Leaves before any subscription and with _isRunning still false, so Update does nothing
        // until the removal takes effect.
        Engine::Object::Destroy(this);
        return;
    }
    Engine::GameObject::DontDestroyOnLoad(gameObject());
    _gameplayManager = ServiceLocator::Get<GameplayManager>();
    _sceneManager = ServiceLocator::Get<SceneManager>();
    _gameConfigManager = ServiceLocator::Get<Core::Managers::GameConfigManager>();
    if (_gameplayManager != nullptr)
        _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([this] { OnRoundStarted(); }, this);
    if (_sceneManager != nullptr)
        _sceneChangeToken = _sceneManager->OnSceneChangeComplete.Subscribe([this] { OnSceneChangeComplete(); }, this);
}

void AutoShutdown::OnDestroy() {
    // The registry may be gone already at program end: look the services up again.
    if (auto* gameplay = ServiceLocator::TryGet<GameplayManager>()) gameplay->OnRoundStarted.Unsubscribe(_roundStartedToken);
    if (auto* scenes = ServiceLocator::TryGet<SceneManager>()) scenes->OnSceneChangeComplete.Unsubscribe(_sceneChangeToken);
    if (auto* network = NetworkManager::Instance()) network->OnDisconnected.Unsubscribe(_disconnectedToken);
    _roundStartedToken = _sceneChangeToken = _disconnectedToken = 0;
}

void AutoShutdown::Arm(float seconds) {
    _timeout = _maximumUptime = seconds;
    _isRunning = true;
}

void AutoShutdown::OnSceneChangeComplete() {
    if (_sceneManager != nullptr && _sceneManager->CurrentScene() == SceneType::Gameplay) Arm(START_UPTIME);
}

// A count of 0 is ambiguous, so hostExists tells an empty session from no session. OnRoundStarted
// treats both as nobody connected; CheckPlayers counts only the empty session as a reason for the
// short tail.
int AutoShutdown::HostConnections(bool& hostExists) {
    NetworkManager* network = NetworkManager::Instance();
    ServerNetworkManager* server = network != nullptr ? network->Server() : nullptr;
    hostExists = server != nullptr;
    return server != nullptr ? server->ConnectionsCount() : 0;
}

void AutoShutdown::OnRoundStarted() {
    bool hostExists = false;
    if (HostConnections(hostExists) <= 0) {
        Shutdown();
        return;
    }
    try {
        const ObjectiveZonesSettings* settings = ObjectiveZonesSettings::Instance();
        if (settings == nullptr) throw std::runtime_error("the scene has no ObjectiveZonesSettings");
        const int zones = _gameConfigManager != nullptr ? _gameConfigManager->MaxCommonZones : 3;
        _maximumUptime = static_cast<float>(MatchLimit(*settings, zones));
    } catch (const std::exception& error) {
        // A failure leaves _maximumUptime at the limit last armed, such as the 120 s of the scene
        // load, and the countdown restarts from that value.
        Engine::Debug::LogError(std::string("AutoShutdown OnRoundStarted error: ") + error.what());
    }
    _timeout = _maximumUptime;
    _isRunning = true;
    CheckPlayers();
}

void AutoShutdown::CheckPlayers() {
    bool hostExists = false;
    const int connections = HostConnections(hostExists);
    const bool roundRunning = _gameplayManager != nullptr && _gameplayManager->RoundStarted();
    // While the round runs and clients remain, the countdown is left alone, so one player leaving
    // neither extends nor shortens the match limit.
    if (!roundRunning || (hostExists && connections <= 0)) {
        Arm(PLAYERS_DISCONNECTED_TAIL);
        return;
    }
    try {
        NetworkManager* network = NetworkManager::Instance();
        if (network == nullptr) throw std::runtime_error("no network service");
        // This code runs again at each disconnect; dropping the old token first keeps a single
        // handler instead of adding one every time.
        network->OnDisconnected.Unsubscribe(_disconnectedToken);
        _disconnectedToken =
            network->OnDisconnected.Subscribe([this](Net::Connection& connection) { OnDisconnected(connection); }, this);
    } catch (const std::exception& error) {
        Engine::Debug::LogError(std::string("AutoShutdown CheckPlayers error: ") + error.what() + ", stack: AutoShutdown::CheckPlayers");
    }
}

void AutoShutdown::OnDisconnected(Net::Connection&) { CheckPlayers(); }

void AutoShutdown::Update() {
    if (!_isRunning) return;
    _timeout -= Engine::Time::DeltaTime();
    if (_timeout <= 0) Shutdown();
}

void AutoShutdown::Shutdown() {
    Engine::Debug::LogError("Shutdown!");
    // Keeps Update from asking to quit again on each frame while quit holds delay the exit, unless
    // an event arms the countdown anew.
    _isRunning = false;
    Engine::Application::Quit();
}

}  // namespace Marvane
