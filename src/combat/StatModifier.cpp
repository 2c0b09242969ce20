#include "combat/StatModifier.h"

#include <memory>

#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "platform/engine/Log.h"

void StatModifier::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    BoosterItem::Activate(props);
    TarnwellKartPhysics::Kart* kart = castProps.castKart;
    if (kart == nullptr) return;
    Engine::Debug::Log("StatModifier: " + _buffSettings.buffId);
    // One stack or less: the new buff replaces the running one; more: it joins it.
    if (Marvane::StatModifierBuff* running = kart->Buffs.GetStatModifier(_buffSettings.buffId))
        if (running->Settings().maxStacks <= 1) running->Dispose();
    kart->Buffs.Add(std::make_shared<Marvane::StatModifierBuff>(_buffSettings))->Apply(kart, nullptr);
}
