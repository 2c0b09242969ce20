#include "netsession/NetworkManager.h"

#include <string>

#include "app/CommandLine.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Marvane {

NetworkManager::NetworkManager() = default;
NetworkManager::~NetworkManager() = default;

void NetworkManager::Awake() {
    if (!_instance) _instance = this;
}

void NetworkManager::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void NetworkManager::Init() {
    if (!_instance) _instance = this;
    if (CommandLine::HasArg("-server") && CommandLine::HasArg("-batchmode") && CommandLine::HasArg("-nographics"))
        _mode = Mode::DedicatedServer;
    Engine::GameObject::DontDestroyOnLoad(gameObject());
}

void NetworkManager::Dispose() { _server.reset(); }

bool NetworkManager::IsMatchmakingServer() {
    NetworkManager* instance = _instance.Get();
    return instance != nullptr && instance->_mode == Mode::DedicatedServer;
}

void NetworkManager::Shutdown() {}

void NetworkManager::StartAsServer(bool loadNetwork) {
    _server = std::make_unique<ServerNetworkManager>();
    if (!loadNetwork) return;
    Shutdown();
    StartRuntime("server");
}

void NetworkManager::StartAsClient() {
    _server.reset();
    Shutdown();
    StartRuntime("client");
    _loadedGameplay = false;
}

void NetworkManager::StartSinglePlayer() {
    _server = std::make_unique<ServerNetworkManager>();
    Shutdown();
    StartRuntime("single player");
}

void NetworkManager::StartRuntime(const char* role) {
    Engine::Debug::LogWarning(std::string("NetworkManager: no match runtime to start as ") + role);
}

}  // namespace Marvane
