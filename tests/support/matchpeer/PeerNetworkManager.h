#pragma once

// The network service of the match test peers, which run the game's own services (the core
// scene with its registry): on a host it makes the peer's host session; on a guest it carries two
// test switches, each a step a broken client would skip: never loading the scene the host asks
// for, and never reporting ready.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "netschema/LoadSceneRequest.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Find.h"

namespace MarvaneTest {

class PeerNetworkManager final : public Marvane::NetworkManager {
public:
    std::function<void(const std::string&)> say;
    bool noLoad = false;
    // The host session of a server start; the game's own when none.
    std::function<std::unique_ptr<Marvane::ServerNetworkManager>(Marvane::NetworkManager*)> newServer;

    void OnEvent(const Marvane::LoadSceneRequest& evnt) override {
        if (IsClient() && evnt.Load() && say) say("LOAD-ASKED " + evnt.SceneName());
        if (noLoad) return;
        NetworkManager::OnEvent(evnt);
    }

protected:
    std::unique_ptr<Marvane::ServerNetworkManager> NewServer() override {
        return newServer ? newServer(this) : NetworkManager::NewServer();
    }
};

// A client that never reports ready: the gameplay scene's registry object hears nothing, so it
// never counts the host's player entities nor sends the ready report they would trigger.
inline void SilenceReadyReport() {
    if (auto* registry = Engine::FindObjectOfType<Marvane::PlayersRegistryBehaviour>())
        if (registry->enabled()) registry->SetEnabled(false);
}

}  // namespace MarvaneTest
