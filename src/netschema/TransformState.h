#pragma once

#include "platform/net/NetworkState.h"
#include "platform/net/NetworkTransform.h"

namespace Marvane {

// The replicated state of a moving world object (the train), owned by the host.
class ITransformState : public virtual IState {
public:
    // Position and rotation, smoothed on proxies, snapping past 30.
    virtual NetworkTransform& Transform() = 0;
};

class TransformState final : public NetworkState, public ITransformState {
public:
    static constexpr int TypeIdValue = 54;
    enum PropertyIndex : int { TransformProperty };

    TransformState();
    static const TypeDescriptor& StaticDescriptor();

    NetworkTransform& Transform() override { return _transform; }
    NetworkTransform* Binding() override { return &_transform; }

private:
    NetworkTransform _transform{*this, TransformProperty};
};

}  // namespace Marvane
