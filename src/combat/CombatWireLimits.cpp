#include "combat/CombatWireLimits.h"

#include <algorithm>

#include "app/ServiceLocator.h"
#include "combat/Bloodlust.h"
#include "combat/Invincibility.h"
#include "combat/ItemManager.h"
#include "combat/MonsterWheels.h"
#include "combat/Nitro.h"
#include "combat/RepairKit.h"
#include "karts/Kart.h"
#include "netschema/BoosterUsedEvent.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/ReceivePolicy.h"
#include "progression/PerksManager.h"

namespace Marvane {

namespace {

// The cooldown of the kind's settings record now; title data that came after the wake changes
// only the record, not the item's copy.
float RecordCooldown(const TarnwellKartPhysics::Item* item) {
    if (const auto* nitro = dynamic_cast<const Nitro*>(item)) return nitro->_nitroSettings.cooldown;
    if (const auto* repair = dynamic_cast<const RepairKit*>(item)) return repair->_repairKitSettings.cooldown;
    if (const auto* kit = dynamic_cast<const Invincibility*>(item)) return kit->_invincibilityKitSettings.cooldown;
    if (const auto* wheels = dynamic_cast<const MonsterWheels*>(item)) return wheels->_monsterWheelsSettings.cooldown;
    if (const auto* bloodlust = dynamic_cast<const Powerups::Boosters::Bloodlust*>(item))
        return bloodlust->_bloodlustSettings.cooldown;
    return 0;
}

float DefaultsLargest() {
    static const float largest =
        std::max({NitroSettings{}.cooldown, RepairKitSettings{}.cooldown, InvincibilityKitSettings{}.cooldown,
                  MonsterWheelsSettings{}.cooldown, Powerups::Boosters::BloodlustSettings{}.cooldown});
    return largest;
}

const TarnwellKartPhysics::Kart* KartOf(const Net::NetworkRuntime* runtime, NetworkId entity) {
    Net::NetworkEntity* found = runtime != nullptr ? runtime->FindEntity(entity) : nullptr;
    Engine::GameObject* object = found != nullptr ? found->gameObject() : nullptr;
    return object != nullptr ? object->GetComponent<TarnwellKartPhysics::Kart>() : nullptr;
}

}  // namespace

float CombatWireLimits::LargestBoosterLimit(const TarnwellKartPhysics::Kart* kart) {
    const TarnwellKartPhysics::ItemManager* items = TarnwellKartPhysics::ItemManager::Instance();
    if (items == nullptr) return DefaultsLargest();
    const auto* perks = kart != nullptr ? ServiceLocator::TryGet<PerksManager>() : nullptr;
    float largest = 0;
    for (const TarnwellKartPhysics::Item* item : items->items) {
        const auto* booster = dynamic_cast<const BoosterItem*>(item);
        if (booster == nullptr) continue;
        float limit = std::max(booster->cooldown, RecordCooldown(booster));
        float value = 0;
        const Enumerators::Perk perk = PerksManager::GetPerkForBoosterType(booster->powerupType);
        if (perks != nullptr && perk != Enumerators::Perk::None && perks->TryCheckKartForPerk(kart, perk, value))
            limit += value;
        largest = std::max(largest, limit);
    }
    return largest;
}

// A use carries its slot's cooldown. The largest kind's limit is used, not the held kind's: a
// station purchase reaches the host only through the kart state, which can come after the use,
// and the value sets no more than the replicas' slot cooldown.
void CombatWireLimits::Register(ReceivePolicy& policy, const Net::NetworkRuntime* runtime) {
    policy.SetLimitCheck(BoosterUsedEvent::TypeIdValue, Owner, [runtime](const NetworkEvent& evnt, ConnectionId) {
        const auto& use = static_cast<const BoosterUsedEvent&>(evnt);
        const TarnwellKartPhysics::Kart* kart = KartOf(runtime, use.boosterUser());
        // The wire keeps hundredths: a hair over one step is still the same step.
        return use.buffDuration() <= LargestBoosterLimit(kart) + BoosterDurationStep + 1.0e-4f;
    });
}

}  // namespace Marvane
