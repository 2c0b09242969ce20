/*
 * Passes the runtime's policy object and the runtime itself to four registrations in turn; a limit
 * set that is not listed here is not registered by this call.
 */
#include "netsession/HostWireLimits.h"

#include "combat/CombatWireLimits.h"
#include "combat/WeaponHitGuard.h"
#include "match/DamageWireLimits.h"
#include "match/WZStationsController.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

void RegisterHostWireLimits(Net::NetworkRuntime& runtime) {
    CombatWireLimits::Register(runtime.Policy(), runtime);
    DamageWireLimits::Register(runtime.Policy(), runtime);
    WeaponHitGuard::Register(runtime.Policy(), runtime);
    WZStationsController::RegisterWireLimits(runtime.Policy(), runtime);
}

}  // namespace Marvane
