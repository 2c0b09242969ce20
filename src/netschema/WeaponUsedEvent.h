#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class WeaponUsedEvent;

class IWeaponUsedEventListener {
public:
    virtual ~IWeaponUsedEventListener() = default;
    virtual void OnEvent(const WeaponUsedEvent& evnt) = 0;
};

// Raised on a kart's own entity by its owner: replay the weapon use.
class WeaponUsedEvent final : public NetworkEvent, public EventForms<WeaponUsedEvent, false, true, NetworkId> {
public:
    static constexpr int TypeIdValue = 19;
    enum PropertyIndex : int { WeaponUserProperty };

    WeaponUsedEvent();
    static const TypeDescriptor& StaticDescriptor();

    // The kart that fired its weapon.
    NetworkId weaponUser() const { return IdValue(WeaponUserProperty); }
    void SetWeaponUser(NetworkId value) { SetIdValue(WeaponUserProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(NetworkId weaponUser);
};

}  // namespace Marvane
