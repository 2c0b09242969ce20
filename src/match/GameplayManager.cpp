#include "match/GameplayManager.h"

#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "platform/net/INetworkRuntime.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Log.h"

namespace Marvane {

GameplayManager::GameplayManager() = default;
GameplayManager::~GameplayManager() = default;

void GameplayManager::Init() {
    _playersRegistry = std::make_unique<Marvane::PlayersRegistry>();
    _sceneManager = OptionalService<SceneManager>();
    if (_sceneManager) _sceneChangedToken = _sceneManager->OnSceneChanged.Subscribe([this] { OnSceneChanged(); }, this);

    if (!Engine::AssetDelivery::HasLoader<GameplaySettings>())
        Engine::AssetDelivery::RegisterLoader<GameplaySettings>(GameplaySettings::FromJson);
    auto load = Engine::AssetDelivery::LoadAssetAsync<GameplaySettings>(GameplaySettings::Address);
    std::weak_ptr<int> alive = _alive;
    load->OnCompleted([this, alive](Engine::AssetOperation& done) {
        if (alive.expired()) return;
        auto result = static_cast<Engine::AssetLoadOperation<GameplaySettings>&>(done).Result();
        if (result)
            _settings = std::move(result);
        else
            Engine::Debug::LogError("Gameplay settings not loaded, the defaults are used: " + done.Error());
    });
}

void GameplayManager::Dispose() {
    if (_playersRegistry) _playersRegistry->Dispose();
    if (_sceneManager) _sceneManager->OnSceneChanged.Unsubscribe(_sceneChangedToken);
    _sceneChangedToken = 0;
    _sceneManager = nullptr;
}

void GameplayManager::SetMode(Enumerators::GameplayMode mode) {
    _gameplayMode = mode;
    OnModeChanged.Raise(mode);
}

void GameplayManager::StartRound() {
    _roundFinishedRecently = false;
    _roundStarted = true;
    INetworkRuntime* runtime = CurrentNetworkRuntime();
    if (runtime == nullptr || runtime->LocalRole() == PeerRole::SinglePlayer)
        _networkState = Enumerators::NetworkState::SinglePlayer;
    else if (runtime->IsServer())
        _networkState = Enumerators::NetworkState::Server;
    else
        _networkState = Enumerators::NetworkState::Client;
    OnRoundStarted.Raise();
}

void GameplayManager::FinishRound() {
    _roundStarted = false;
    if (_playersRegistry) _playersRegistry->Dispose();
}

}  // namespace Marvane
