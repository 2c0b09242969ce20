#include "netsession/ServerNetworkManager.h"

#include "platform/engine/Log.h"

namespace Marvane {

void ServerNetworkManager::InitPlayersRegistry() {
    ++_playersRegistryInits;
    Engine::Debug::Log("ServerNetworkManager: InitPlayersRegistry");
}

}  // namespace Marvane
