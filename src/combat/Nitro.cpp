#include "combat/Nitro.h"

#include "karts/Kart.h"
#include "progression/PerksManager.h"

namespace Marvane {

void Nitro::Awake() {
    BoosterItem::Awake();
    _nitroSettings.Initialize();
    // Taken once: later title data changes the record, not the slot's cooldown.
    cooldown = _nitroSettings.cooldown;
}

void Nitro::OnDestroy() { _nitroSettings.UnsubscribeFromTitleData(); }

// A kart that cannot boost gets nothing, although its slot has spent the booster.
void Nitro::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    BoosterItem::Activate(props);
    TarnwellKartPhysics::Kart* kart = castProps.castKart;
    if (kart == nullptr || !kart->canBoost) return;
    float duration = _nitroSettings.duration;
    float ghost = 0;
    if (_perksManager != nullptr && _perksManager->TryCheckKartForPerk(kart, Enumerators::Perk::Ghost, ghost))
        duration += ghost;
    kart->StartNitro(duration, _boostForce);
}

}  // namespace Marvane
