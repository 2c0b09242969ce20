#pragma once

namespace Marvane {

class ReceivePolicy;

// The limits combat puts on what clients may send: the amounts and durations its weapons and
// buffs can really produce. The host registers them, under the owner key "combat", each time its
// match runtime starts.
class CombatWireLimits {
public:
    static constexpr const char* Owner = "combat";

    static void Register(ReceivePolicy& policy);
};

}  // namespace Marvane
