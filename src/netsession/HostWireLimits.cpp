#include "netsession/HostWireLimits.h"

#include "combat/CombatWireLimits.h"
#include "match/DamageWireLimits.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

void RegisterHostWireLimits(Net::NetworkRuntime& runtime) {
    CombatWireLimits::Register(runtime.Policy(), &runtime);
    DamageWireLimits::Register(runtime.Policy(), runtime);
}

}  // namespace Marvane
