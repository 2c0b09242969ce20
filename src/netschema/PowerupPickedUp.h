#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class PowerupPickedUp;

class IPowerupPickedUpListener {
public:
    virtual ~IPowerupPickedUpListener() = default;
    virtual void OnEvent(const PowerupPickedUp& evnt) = 0;
};

// Host to everyone: a kart was given the item of a pickup.
class PowerupPickedUp final : public NetworkEvent,
                              public EventForms<PowerupPickedUp, true, false, NetworkId, int, int> {
public:
    static constexpr int TypeIdValue = 29;
    enum PropertyIndex : int { KartProperty, PowerupTypeProperty, ChargesProperty };

    PowerupPickedUp();
    static const TypeDescriptor& StaticDescriptor();

    // The kart that picked the item up.
    NetworkId Kart() const { return IdValue(KartProperty); }
    void SetKart(NetworkId value) { SetIdValue(KartProperty, value); }
    // Pickup kind of the item given; -1..255.
    int PowerupType() const { return IntValue(PowerupTypeProperty); }
    void SetPowerupType(int value) { SetIntValue(PowerupTypeProperty, value); }
    // Charges that come with the item; 0..255.
    int Charges() const { return IntValue(ChargesProperty); }
    void SetCharges(int value) { SetIntValue(ChargesProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(NetworkId kart, int powerupType, int charges);
};

}  // namespace Marvane
