/*
 * Turns a use of the booster into a BloodlustBuff on the casting kart, built from settings that
 * are initialized in Awake and unsubscribed on destruction.
 */
#include "combat/Bloodlust.h"

#include <memory>

#include "combat/BloodlustBuff.h"
#include "karts/Kart.h"
#include "platform/engine/Log.h"

namespace Powerups::Boosters {

void Bloodlust::Awake() {
    BoosterItem::Awake();
    _bloodlustSettings.Initialize();
    cooldown = _bloodlustSettings.cooldown;
}

void Bloodlust::OnDestroy() { _bloodlustSettings.UnsubscribeFromTitleData(); }

void Bloodlust::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    BoosterItem::Activate(props);
    TarnwellKartPhysics::Kart* kart = castProps.castKart;
    if (kart == nullptr) {
        Engine::Debug::LogWarning("Target is null");
        return;
    }
    // The old buff must go first: its Dispose switches off the kart's bloodlust particles, which
    // would otherwise hide the effect the new buff has just started.
    if (Marvane::BloodlustBuff* running = kart->Buffs.Get<Marvane::BloodlustBuff>()) running->Dispose();
    kart->Buffs.Add(std::make_shared<Marvane::BloodlustBuff>(_bloodlustSettings))->Apply(kart, nullptr);
}

}  // namespace Powerups::Boosters
