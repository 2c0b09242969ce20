#include "combat/Invincibility.h"

#include "karts/Kart.h"

namespace Marvane {

void Invincibility::Awake() {
    BoosterItem::Awake();
    _invincibilityKitSettings.Initialize();
    cooldown = _invincibilityKitSettings.cooldown;
}

void Invincibility::OnDestroy() { _invincibilityKitSettings.UnsubscribeFromTitleData(); }

void Invincibility::Activate(TarnwellKartPhysics::ItemCastProperties props) { BoosterItem::Activate(props); }

}  // namespace Marvane
