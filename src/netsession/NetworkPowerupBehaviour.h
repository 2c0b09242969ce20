#pragma once

#include "netschema/ItemGiverState.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/net/EntityBehaviour.h"

namespace Marvane {

class ItemGiver;

// A pickup's network entity, owned by the host: binds the replicated transform to the object and
// keeps the item giver's readiness and the state's CanBeGiven in step. The owner runs the giver's
// set-up (a dropped weapon's longer one, with its expiry countdown); proxies follow the state.
class NetworkPowerupBehaviour : public Net::EntityBehaviour<IItemGiverState> {
public:
    void Attached() override;
    void Detached() override;

    ItemGiver* Giver() const { return _giver.Get(); }
    // Seconds of the set-up chosen at attach: the match's pickup set-up time, or the dropped
    // weapon's.
    float SetupTime() const { return _setupTime; }

    bool WantsUpdate() const override { return false; }

private:
    Engine::Ref<ItemGiver> _giver;
    Engine::EventToken _canBeGivenToken = 0;
    float _setupTime = 0;
};

}  // namespace Marvane
