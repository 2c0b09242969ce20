#include "match/DamageWireLimits.h"

#include <limits>

#include "karts/Kart.h"
#include "match/KartStateGuard.h"
#include "netschema/DamageEvent.h"
#include "netschema/KartExplosionEvent.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/ReceivePolicy.h"

namespace Marvane {

int DamageWireLimits::LargestRamDamage() {
    return TarnwellKartPhysics::Kart::RamDamage(1.0e6f, 1000);
}

void DamageWireLimits::Register(ReceivePolicy& policy, const Net::NetworkRuntime& runtime) {
    const int largest = LargestRamDamage();
    policy.SetLimitCheck(DamageEvent::TypeIdValue, Owner, [largest](const NetworkEvent& evnt, ConnectionId) {
        const auto& damage = static_cast<const DamageEvent&>(evnt);
        return damage.Reason() != static_cast<int>(DamageReasonId::RamKill) || damage.Damage() <= largest;
    });
    const Net::NetworkRuntime* host = &runtime;
    policy.SetLimitCheck(KartExplosionEvent::TypeIdValue, Owner, [host](const NetworkEvent&, ConnectionId sender) {
        const KartStateGuard* guard = KartStateGuard::Find(host);
        return guard != nullptr && guard->KartDiedWithin(sender, ExplosionWindowSeconds);
    });
}

}  // namespace Marvane
