#include "netsession/Server.h"

#include <ctime>
#include <memory>
#include <string>

#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Core::Networking {

namespace {
std::unique_ptr<Server>& Slot() {
    static std::unique_ptr<Server> instance;
    return instance;
}

std::string LocalTime() {
    auto now = Engine::Time::LocalNow();
    std::time_t seconds = static_cast<std::time_t>(now.time_since_epoch().count() / 1000000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);  // LocalNow already carries the zone offset
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}
}  // namespace

Server::Server()
    : _gameplayManager(Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>()),
      _kartManager(Marvane::ServiceLocator::TryGet<Marvane::KartManager>()),
      _sceneManager(Marvane::ServiceLocator::TryGet<Marvane::SceneManager>()) {}

Server::~Server() {
    if (_deferredToken != 0 && _sceneManager && Marvane::ServiceLocator::TryGet<Marvane::SceneManager>() == _sceneManager)
        _sceneManager->OnSceneChangeComplete.Unsubscribe(_deferredToken);
}

Server& Server::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new Server());
    return *slot;
}

void Server::Reset() { Slot().reset(); }

void Server::StartMatch() { OnPlayersFoundHandler(); }

void Server::OnPlayersFoundHandler() {
    Engine::Debug::Log("<color=orange>" + LocalTime() + " - OnPlayersFoundHandler...</color>");
    if (_sceneManager && _sceneManager->IsLoading()) {
        Engine::Debug::Log("OnPlayersFoundHandler: a scene is still loading; the round starts once it has loaded");
        if (_deferredToken == 0) {
            _deferredToken = _sceneManager->OnSceneChangeComplete.Subscribe([this] {
                _sceneManager->OnSceneChangeComplete.Unsubscribe(_deferredToken);
                _deferredToken = 0;
                StartRoundNow();
            });
        }
        return;
    }
    StartRoundNow();
}

void Server::StartRoundNow() {
    if (!_gameplayManager) {
        Engine::Debug::LogError("OnPlayersFoundHandler: no match service to start the round");
        return;
    }
    // Kart spawning joins here when the kart manager learns it.
    _gameplayManager->StartRound();
}

}  // namespace Core::Networking
