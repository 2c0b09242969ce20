/*
 * Puts a timed invincibility buff on the kart that casts the item. Awake initializes the settings
 * and copies their cooldown, Activate builds the buff from a clone of them, and OnDestroy ends
 * their title-data subscription.
 */
#include "combat/Invincibility.h"

#include <memory>

#include "combat/InvincibilityBuff.h"
#include "karts/Kart.h"
#include "progression/PerksManager.h"

namespace Marvane {

void Invincibility::Awake() {
    BoosterItem::Awake();
    _invincibilityKitSettings.Initialize();
    cooldown = _invincibilityKitSettings.cooldown;
}

void Invincibility::OnDestroy() { _invincibilityKitSettings.UnsubscribeFromTitleData(); }

void Invincibility::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    BoosterItem::Activate(props);
    TarnwellKartPhysics::Kart* kart = castProps.castKart;
    if (kart == nullptr) return;
    // The old buff goes first, because its Dispose switches the kart's invincibility effect off
    // and would do that to the new buff if run later.
    if (InvincibilityBuff* running = kart->Buffs.Get<InvincibilityBuff>()) running->Dispose();
    // The perk's bonus is added to a clone; added to the item's own settings, it would pile up
    // with every cast.
    InvincibilityKitSettings settings = _invincibilityKitSettings.Clone();
    float shieldmaster = 0;
    if (_perksManager != nullptr && _perksManager->TryCheckKartForPerk(kart, Enumerators::Perk::Shieldmaster, shieldmaster))
        settings.duration += shieldmaster;
    kart->Buffs.Add(std::make_shared<InvincibilityBuff>(settings.duration, false))->Apply(kart, nullptr);
}

}  // namespace Marvane
