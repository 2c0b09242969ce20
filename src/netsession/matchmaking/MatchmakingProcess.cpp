#include "netsession/matchmaking/MatchmakingProcess.h"

#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

std::string_view MatchmakingProcess::MappedRegion(std::string_view hostedRegion) {
    for (const auto& [hosted, runtime] : RegionsMap)
        if (hosted == hostedRegion) return runtime;
    return {};
}

bool MatchmakingProcess::ForceMappedRegion(const std::string& hostedRegion) {
    NetworkManager* network = NetworkManager::Instance();
    return ForceMappedRegion(hostedRegion, network ? network->Runtime() : Net::NetworkRuntime::Main());
}

bool MatchmakingProcess::ForceMappedRegion(const std::string& hostedRegion, Net::NetworkRuntime& runtime) {
    const std::string_view region = MappedRegion(hostedRegion);
    if (region.empty()) return false;
    runtime.SetPreferredRegion(std::string(region));
    Engine::Debug::Log("Network region forced to " + std::string(region) + " for the hosted region " + hostedRegion);
    return true;
}

}  // namespace Marvane
