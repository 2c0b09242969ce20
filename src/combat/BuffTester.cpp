/*
 * Turns a kart entering the trigger into a buff on that kart, taking the template from the round's
 * registry for the ice cannon and the settings from the item catalogue for other kinds.
 */
#ifdef MARVANE_DEV_TOOLS

#include "combat/BuffTester.h"

#include <memory>
#include <string>

#include "app/OptionalService.h"
#include "combat/BuffRegistry.h"
#include "combat/ItemManager.h"
#include "combat/StatModifierBuff.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "platform/engine/Log.h"
#include "telemetry/MatchEventNames.h"

namespace Marvane {

void BuffTester::OnTriggerEnter(Engine::Collider& other) {
    auto* kart = TarnwellKartPhysics::F::GetTopmostParentComponent<TarnwellKartPhysics::Kart>(other.transform());
    if (kart == nullptr) return;
    // The slow comes from the registry, so nothing happens before the registry is filled. The
    // entering kart is passed for both arguments, as no second kart takes part.
    if (buffSource == PowerupType::IceCannon) {
        auto* gameplay = OptionalService<GameplayManager>();
        BuffRegistry* registry = gameplay != nullptr ? gameplay->BuffRegistry() : nullptr;
        if (ISyncedBuff* slow = registry != nullptr ? registry->Get("IceCannonAreaBuff") : nullptr) slow->ApplyTo(kart, kart);
        return;
    }
    std::string typeName(Enumerators::EnumName(buffSource));
    // A value without a name is reported by its number, so the errors below still tell which kind
    // failed.
    if (typeName.empty()) typeName = std::to_string(static_cast<int>(buffSource));
    TarnwellKartPhysics::ItemManager* catalogue = TarnwellKartPhysics::ItemManager::Instance();
    TarnwellKartPhysics::Item* item = catalogue != nullptr ? catalogue->GetItem(buffSource) : nullptr;
    if (item == nullptr) {
        Engine::Debug::LogError("item for " + typeName + " not found!");
        return;
    }
    // An item that applies no buff and one whose settings are null end in the same error.
    const auto* applier = dynamic_cast<const IBuffApplier*>(item);
    const BuffSettings* settings = applier != nullptr ? applier->BuffSettings() : nullptr;
    if (settings == nullptr) {
        Engine::Debug::LogError("<color=yellow>" + typeName + " settings is null</color>");
        return;
    }
    if (StatModifierBuff* running = kart->Buffs.GetStatModifier(settings->buffId)) {
        running->UpdateEffectDuration(settings->effectDuration);
        return;
    }
    kart->Buffs.Add(std::make_shared<StatModifierBuff>(*settings))->Apply(kart, nullptr);
}

}  // namespace Marvane

#endif
