#include "netsession/NetworkManager.h"

#include "app/CommandLine.h"
#include "platform/engine/GameObject.h"

namespace Marvane {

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

bool NetworkManager::IsMatchmakingServer() {
    NetworkManager* instance = _instance.Get();
    return instance != nullptr && instance->_mode == Mode::DedicatedServer;
}

}  // namespace Marvane
