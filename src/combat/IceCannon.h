#pragma once

#include <string>

#include "combat/IceCannonSettings.h"
#include "combat/WeaponKind.h"

namespace Marvane {

// The ice cannon: no projectile, but a beam on the shooter's own kart (IceCannonBuff) that lays
// an ice trail and freeze areas behind it. Mounted on the kart's back by default.
// Of the kind's common fields it uses the attachment slot and the model template only.
class IceCannon : public WeaponKind {
public:
    IceCannon() {
        powerupType = PowerupType::IceCannon;
        _attachmentSlot = TarnwellKartPhysics::WeaponAttachmentSlot::Back;
    }

    IceCannonSettings _settings;

    const IceCannonSettings& Settings() const { return _settings; }

    // Loads the configurable settings and the slow's buff settings from the title data.
    void Awake() override;
    void OnDestroy() override;
    // One charge, unlimited; paced by the configurable cooldown alone.
    void Equip(TarnwellKartPhysics::ItemCaster* caster, int charges, bool unlimitedCharges) override;
    // Ends the kart's beam with the weapon.
    void Unequip(TarnwellKartPhysics::ItemCaster* caster) override;
    // The beam on the caster, told to the other peers.
    void Activate(TarnwellKartPhysics::ItemCastProperties props) override;
};

}  // namespace Marvane
