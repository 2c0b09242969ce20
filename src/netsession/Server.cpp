/*
 * Turns the start of the match into one round start, first on the match service and then on the
 * kart service, both looked up at the moment of the call. While a scene is loading, the start is
 * parked in a single subscription, described by _deferredOn and _deferredToken, which removes
 * itself before it runs the round.
 */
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
    // The clock counts microseconds: 3723000000 of them are 3723 seconds, printed as 01:02:03.
    std::time_t seconds = static_cast<std::time_t>(now.time_since_epoch().count() / 1000000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);  // LocalNow already carries the zone offset
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}
}  // namespace

Server::~Server() {
    // The address is compared first, so _deferredOn is dereferenced only while it is still the
    // registered scene service.
    if (_deferredToken != 0 && Marvane::ServiceLocator::TryGet<Marvane::SceneManager>() == _deferredOn)
        _deferredOn->OnSceneChangeComplete.Unsubscribe(_deferredToken);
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
    auto* scenes = Marvane::ServiceLocator::TryGet<Marvane::SceneManager>();
    if (scenes && scenes->IsLoading()) {
        Engine::Debug::Log("OnPlayersFoundHandler: a scene is still loading; the round starts once it has loaded");
        // A subscription on another scene service belongs to a registry that is gone.
        if (_deferredOn != scenes) _deferredToken = 0;
        // A second call during the same load finds the token set and adds nothing, so the round
        // starts once.
        if (_deferredToken == 0) {
            _deferredOn = scenes;
            _deferredToken = scenes->OnSceneChangeComplete.Subscribe([this] {
                _deferredOn->OnSceneChangeComplete.Unsubscribe(_deferredToken);
                // Cleared before the round starts, so IsStartDeferred is already false for
                // anything StartRoundNow calls.
                _deferredToken = 0;
                _deferredOn = nullptr;
                StartRoundNow();
            });
        }
        return;
    }
    StartRoundNow();
}

void Server::StartRoundNow() {
    auto* gameplay = Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>();
    if (!gameplay) {
        Engine::Debug::LogError("OnPlayersFoundHandler: no match service to start the round");
        return;
    }
    gameplay->StartRound();
    if (auto* karts = Marvane::ServiceLocator::TryGet<Marvane::KartManager>()) {
        karts->StartRound();
        karts->SpawnVehicles();
    } else {
        Engine::Debug::LogError("OnPlayersFoundHandler: no kart service to spawn the karts");
    }
}

}  // namespace Core::Networking
