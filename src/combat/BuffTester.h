#pragma once

#ifdef MARVANE_DEV_TOOLS

#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"

namespace Marvane {

// A developer's trigger: a kart entering it gets the buff of `buffSource` — the ice cannon's
// freeze slow from the round's registry, or the stat buff of that kind's catalogue item (a running
// one of the same id is only refreshed). It sends nothing.
class BuffTester : public Engine::Component {
public:
    PowerupType buffSource = PowerupType::SodaLauncher;

    void OnTriggerEnter(Engine::Collider& other) override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane

#endif
