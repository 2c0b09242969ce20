#pragma once

#include <memory>

#include "app/IService.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Marvane {

class ServerNetworkManager;

// The match networking service, a component of the core scene. This much is what start-up and
// the scene flow need: the process role, the runtime queries and the role starts. Sessions,
// hosting and matchmaking are added with the match runtime; until then no runtime ever runs.
class NetworkManager : public Engine::Component, public IService {
public:
    enum class Mode { Client, DedicatedServer };

    NetworkManager();
    ~NetworkManager() override;

    void Awake() override;
    void OnDestroy() override;
    // Takes the dedicated match-server mode when "-server", "-batchmode" and "-nographics" are
    // all on the command line, and keeps the object across scene loads.
    void Init() override;
    void Dispose() override;
    bool WantsUpdate() const override { return false; }

    Mode mode() const { return _mode; }

    // The core scene's network service, or none.
    static NetworkManager* Instance() { return _instance.Get(); }
    // This process is the headless dedicated match server.
    static bool IsMatchmakingServer();

    // ---- What the networking runtime reports ----------------------------------------------
    // A runtime is running (server, client or single player).
    virtual bool IsRunning() const { return false; }
    // This peer hosts the match (the dedicated server, and single player too).
    virtual bool IsServer() const { return false; }
    // The running session is a single-player one.
    virtual bool IsSinglePlayer() const { return false; }
    // Stops a running runtime at once; nothing when none runs.
    virtual void Shutdown();

    // ---- Role starts ------------------------------------------------------------------------
    // New server, client and gameplay parts; with `loadNetwork` the runtime starts as server.
    void StartAsServer(bool loadNetwork);
    // New client and gameplay parts, the runtime started as client; clears LoadedGameplay.
    void StartAsClient();
    // New server, client and gameplay parts, the runtime started for one player.
    void StartSinglePlayer();

    // The host's part; none before a server or single-player start.
    ServerNetworkManager* Server() const { return _server.get(); }
    // The client has activated the gameplay scene the host asked for.
    bool LoadedGameplay() const { return _loadedGameplay; }

protected:
    virtual void StartRuntime(const char* role);

private:
    Mode _mode = Mode::Client;
    std::unique_ptr<ServerNetworkManager> _server;
    bool _loadedGameplay = false;
    static inline Engine::Ref<NetworkManager> _instance;
};

}  // namespace Marvane
