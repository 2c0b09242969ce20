#pragma once

namespace Net {
class NetworkRuntime;
}

namespace Marvane {

// Every limit the host puts on what clients send (combat amounts and durations, rams and wreck
// explosions), registered on a host runtime each time it starts. Clients register none.
void RegisterHostWireLimits(Net::NetworkRuntime& runtime);

}  // namespace Marvane
