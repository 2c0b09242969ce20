#pragma once

#include <string>

#include "combat/IceCannonSettings.h"
#include "combat/ItemFamilies.h"

namespace Marvane {

// The ice cannon: no projectile, but a beam on the shooter's own kart (IceCannonBuff) that lays
// an ice trail and freeze areas behind it. Mounted on the kart's back by default.
class IceCannon : public WeaponItem {
public:
    IceCannon() { powerupType = PowerupType::IceCannon; }

    IceCannonSettings _settings;
    TarnwellKartPhysics::WeaponAttachmentSlot _attachmentSlot = TarnwellKartPhysics::WeaponAttachmentSlot::Back;
    // Template of the model mounted on the kart; a bare object stands in when it is empty.
    std::string weaponTemplate;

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
