#include "combat/CombatWireLimits.h"

#include "platform/net/ReceivePolicy.h"

namespace Marvane {

// No weapon kind or buff deals a judged amount yet; the kinds add their rows here.
void CombatWireLimits::Register(ReceivePolicy&) {}

}  // namespace Marvane
