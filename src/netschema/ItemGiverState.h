#pragma once

#include "platform/net/NetworkState.h"
#include "platform/net/NetworkTransform.h"

namespace Marvane {

// The replicated state of a pickup on the map, owned by the host.
class IItemGiverState : public virtual IState {
public:
    // Position and rotation, smoothed on proxies, snapping past 10.
    virtual NetworkTransform& Transform() = 0;
    // Sent to proxies only, never to a controller.
    virtual bool CanBeGiven() const = 0;
    virtual void SetCanBeGiven(bool value) = 0;
};

class ItemGiverState final : public NetworkState, public IItemGiverState {
public:
    static constexpr int TypeIdValue = 39;
    enum PropertyIndex : int { TransformProperty, CanBeGivenProperty };

    ItemGiverState();
    static const TypeDescriptor& StaticDescriptor();

    NetworkTransform& Transform() override { return _transform; }
    NetworkTransform* Binding() override { return &_transform; }
    bool CanBeGiven() const override { return BoolValue(CanBeGivenProperty); }
    void SetCanBeGiven(bool value) override { SetBoolValue(CanBeGivenProperty, value); }

private:
    NetworkTransform _transform{*this, TransformProperty};
};

}  // namespace Marvane
