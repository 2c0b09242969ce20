#pragma once

#include "app/IService.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Marvane {

// The match networking service, a component of the core scene. This much is what start-up
// needs: the process role. Sessions, hosting and matchmaking are added by the match runtime.
class NetworkManager : public Engine::Component, public IService {
public:
    enum class Mode { Client, DedicatedServer };

    void Awake() override;
    void OnDestroy() override;
    // Takes the dedicated match-server mode when "-server", "-batchmode" and "-nographics" are
    // all on the command line, and keeps the object across scene loads.
    void Init() override;
    void Dispose() override {}

    Mode mode() const { return _mode; }

    // The core scene's network service, or none.
    static NetworkManager* Instance() { return _instance.Get(); }
    // This process is the headless dedicated match server.
    static bool IsMatchmakingServer();

private:
    Mode _mode = Mode::Client;
    static inline Engine::Ref<NetworkManager> _instance;
};

}  // namespace Marvane
