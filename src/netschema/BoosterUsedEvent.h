#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class BoosterUsedEvent;

class IBoosterUsedEventListener {
public:
    virtual ~IBoosterUsedEventListener() = default;
    virtual void OnEvent(const BoosterUsedEvent& evnt) = 0;
};

// Raised on a kart's own entity by its owner: replay the booster use.
class BoosterUsedEvent final : public NetworkEvent, public EventForms<BoosterUsedEvent, false, true, NetworkId, float> {
public:
    static constexpr int TypeIdValue = 21;
    enum PropertyIndex : int { BoosterUserProperty, BuffDurationProperty };

    BoosterUsedEvent();
    static const TypeDescriptor& StaticDescriptor();

    // The kart that used its booster.
    NetworkId boosterUser() const { return IdValue(BoosterUserProperty); }
    void SetBoosterUser(NetworkId value) { SetIdValue(BoosterUserProperty, value); }
    // The booster's duration or cooldown, after the owner's perk bonus; 0..128, in steps of 0.01.
    float buffDuration() const { return FloatValue(BuffDurationProperty); }
    void SetBuffDuration(float value) { SetFloatValue(BuffDurationProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(NetworkId boosterUser, float buffDuration);
};

}  // namespace Marvane
