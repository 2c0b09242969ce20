#pragma once

#include "platform/net/NetworkState.h"
#include "platform/net/NetworkTransform.h"

namespace Marvane {

// The replicated state of a networked projectile, owned by the peer that fired it.
class ISpawnedProjectileState : public virtual IState {
public:
    // Position and rotation, smoothed on proxies, snapping past 10.
    virtual NetworkTransform& Transform() = 0;
};

class SpawnedProjectileState final : public NetworkState, public ISpawnedProjectileState {
public:
    static constexpr int TypeIdValue = 46;
    enum PropertyIndex : int { TransformProperty };

    SpawnedProjectileState();
    static const TypeDescriptor& StaticDescriptor();

    NetworkTransform& Transform() override { return _transform; }
    NetworkTransform* Binding() override { return &_transform; }

private:
    NetworkTransform _transform{*this, TransformProperty};
};

}  // namespace Marvane
