/*
 * Builds the checks a host runs on the booster, damage and buff events its clients send, and the
 * ceilings those checks compare with. Register installs one check per event type on the receive
 * policy; the booster and damage checks look up the kart through the runtime, then ask a limit
 * function. Limits from settings are worked out when an event arrives, so title data that lands
 * later counts at once. A weapon limit of -1 marks a type without a known weapon. Beam times and
 * projectile damages live in objects the checks share ownership of, so they last as long as the
 * checks.
 */
#include "combat/CombatWireLimits.h"

#include <algorithm>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/ServiceLocator.h"
#include "combat/Bloodlust.h"
#include "combat/Buff.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/Invincibility.h"
#include "combat/ItemManager.h"
#include "combat/MonsterWheels.h"
#include "combat/Nitro.h"
#include "combat/IceCannon.h"
#include "combat/RepairKit.h"
#include "combat/DonutMinesDispenser.h"
#include "combat/MachineGum.h"
#include "combat/PizzaShield.h"
#include "combat/PopcornShotgun.h"
#include "combat/ProjectileActivator.h"
#include "combat/RollerGrillArtillery.h"
#include "combat/SodaLauncher.h"
#include "combat/WeaponCatalogue.h"
#include "combat/WeaponSettings.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/WorldObjects.h"
#include "netschema/BoosterUsedEvent.h"
#include "netschema/BuffEvent.h"
#include "netschema/DamageEvent.h"
#include "netschema/ReceiveRules.h"
#include "netschema/SpawnableEntityIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/ReceivePolicy.h"
#include "progression/CalendarEventsManager.h"
#include "progression/PerksManager.h"
#include "backend/dto/CalendarEvent.h"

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
    // A kind without a record here, or a null item, gives 0, so the max in LargestBoosterLimit
    // falls back to the item's own cooldown.
    return 0;
}

float DefaultsLargest() {
    // Built from default-constructed records, which do not change while the program runs, so one
    // computation is enough.
    static const float largest =
        std::max({NitroSettings{}.cooldown, RepairKitSettings{}.cooldown, InvincibilityKitSettings{}.cooldown,
                  MonsterWheelsSettings{}.cooldown, Powerups::Boosters::BloodlustSettings{}.cooldown});
    return largest;
}

// Null as soon as one link is missing: no runtime, no such entity, no object or no Kart on it. The
// callers read that null differently: a booster use then gets no perk bonus, while a weapon hit
// counts every perk as held.
const TarnwellKartPhysics::Kart* KartOf(const Net::NetworkRuntime* runtime, NetworkId entity) {
    Net::NetworkEntity* found = runtime != nullptr ? runtime->FindEntity(entity) : nullptr;
    Engine::GameObject* object = found != nullptr ? found->gameObject() : nullptr;
    return object != nullptr ? object->GetComponent<TarnwellKartPhysics::Kart>() : nullptr;
}

// These ids must match the buff ids in the events exactly. The beam id also decides which events
// stamp BeamTimes.
constexpr const char* BeamBuffId = "IceCannonWeaponBuff";
constexpr const char* AreaBuffId = "IceCannonAreaBuff";
// The wire keeps hundredths: a hair over one step is still the same step.
constexpr float DurationStep = CombatWireLimits::BoosterDurationStep + 1.0e-4f;

// The host's own kind of a weapon: its catalogue item, whose records hold the authored values
// and the title data. None when the catalogue has no such item.
template <typename Kind>
const Kind* HostKind() {
    const auto* items = TarnwellKartPhysics::ItemManager::Instance();
    return items != nullptr ? items->GetItem<Kind>() : nullptr;
}
// The kind's settings record, or the record's defaults without such an item.
template <typename Kind, typename Record = std::decay_t<decltype(std::declval<const Kind&>().Settings())>>
const Record& HostRecord() {
    // One default record per kind, static because the function hands out a reference. For the same
    // reason Settings() has to return a reference to a record that outlives the call, not a
    // temporary.
    static const Record defaults;
    const Kind* kind = HostKind<Kind>();
    return kind != nullptr ? kind->Settings() : defaults;
}
const IceCannon* HostIceCannon() { return HostKind<IceCannon>(); }
// The ice cannon's damage and timing values sit one level deeper, in the configurable part of its
// settings, so HostRecord does not reach them directly.
const IceCannonConfigurableSettings& IceRecord() {
    static const IceCannonConfigurableSettings defaults;
    const IceCannon* ice = HostIceCannon();
    return ice != nullptr ? ice->Settings().configurable : defaults;
}
// Slices of a fresh pizza shield.
int PizzaSlices() {
    // The slice count is a field of the item and not of its settings record, so its fallback comes
    // from the catalogue record's defaults.
    const auto* pizza = HostKind<TarnwellKartPhysics::PizzaShield>();
    return pizza != nullptr ? pizza->_slicesAmount : WeaponCatalogueRecord::Kind{}.slicesAmount;
}

// A hit without a dealer, or whose dealer's kart is gone from the host, may come from any kart:
// every perk counts as held, at its title-data value.
bool DealerHolds(const TarnwellKartPhysics::Kart* dealer, Enumerators::Perk perk, float& value) {
    const auto* perks = ServiceLocator::TryGet<PerksManager>();
    value = 0;
    // With no dealer the answer is true even without a perks manager; value then stays 0. A caller
    // that only tests the result still applies the perk, and one that uses value must cope with 0.
    if (dealer == nullptr) {
        if (perks != nullptr) value = perks->GetValueForPerk(perk);
        return true;
    }
    return perks != nullptr && perks->TryCheckKartForPerk(dealer, perk, value);
}

// A Friday brawl scales weapon damage; the limit grows with it, rounded as the hit is.
int WithCalendar(int limit) {
    const auto* calendar = ServiceLocator::TryGet<CalendarEventsManager>();
    if (calendar == nullptr) return limit;
    for (const auto& event : calendar->CurrentMatchEvents()) {
        if (event->Type() != Enumerators::CalendarEventType::FridayBrawl) continue;
        const auto* brawl = dynamic_cast<const DTO::FridayBrawlEvent*>(event.get());
        // Only a multiplier above 1 touches the limit. A brawl that lowers damage leaves the
        // unscaled limit, which still covers the smaller hits.
        if (brawl != nullptr && brawl->damageMultiplier > 1.0f)
            calendar->CheckDamageEvents(DamageReasonId::WeaponFromAnotherKart, limit);
        // The first Friday brawl in the list decides; a second one would not scale the limit
        // again.
        break;
    }
    return limit;
}

// Takes the top of each weapon's damage range, since the host cannot know which value the client
// drew. Types outside the switch give -1, which WeaponHitLimit passes on.
int KindLimit(PowerupType type, const TarnwellKartPhysics::Kart* dealer) {
    float value = 0;
    switch (type) {
    case PowerupType::SodaLauncher: {
        const int most = HostRecord<TarnwellKartPhysics::SodaLauncher>().damage.max;
        // Aquaman doubles the top draw and its value is not used: a maximum of 30 becomes 60.
        return DealerHolds(dealer, Enumerators::Perk::Aquaman, value) ? 2 * most : most;
    }
    case PowerupType::PizzaShield: {
        const auto& pizza = HostRecord<TarnwellKartPhysics::PizzaShield>();
        // A throw with all slices left is the strongest. With a base maximum of 20, 6 slices and 5
        // per slice the limit is 50.
        const int thrown = pizza.baseDamage.max + PizzaSlices() * pizza.damagePerSlice.max;
        if (!DealerHolds(dealer, Enumerators::Perk::PizzaChef, value)) return thrown;
        // The perk's value competes with the throw and is not added to it: against a throw of 50,
        // a value of 70 gives 70 and a value of 40 leaves 50.
        return std::max(thrown, static_cast<int>(value));
    }
    case PowerupType::RollerGrillArtillery: return HostRecord<TarnwellKartPhysics::RollerGrillArtillery>().damage.max;
    case PowerupType::DonutMinesDispenser: return HostRecord<TarnwellKartPhysics::DonutMinesDispenser>().damage.max;
    case PowerupType::IceCannon: {
        const auto& ice = IceRecord();
        // The limit is looked up by projectile type alone, which does not tell a direct hit from a
        // trail hit, so the larger of the two maxima has to cover both.
        return std::max(ice.damage.max, ice.trailDamage.max);
    }
    case PowerupType::MachineGum: return HostRecord<TarnwellKartPhysics::MachineGum>().damage.max;
    case PowerupType::PopcornShotgun: return HostRecord<TarnwellKartPhysics::PopcornShotgun>().damage.max;
    default: return -1;
    }
}

// The projectile templates that deal their own hits: the most an activator of each type deals.
// Each registered projectile template is built once under an inactive holder, so nothing of it
// wakes, and its activators are read.
struct ActivatorDamages {
    // Set only once a registered template was found. A lookup made before the templates are
    // registered therefore finds nothing and the next one tries again; after that the map is
    // final.
    bool read = false;
    std::map<int, int> most;

    int For(int type) {
        if (!read) Read();
        auto it = most.find(type);
        return it != most.end() ? it->second : -1;
    }
    void Read() {
        Engine::Engine* engine = Engine::Engine::Current();
        if (engine == nullptr) return;
        Engine::GameObject* holder = nullptr;
        for (int id : SpawnableEntityIds::Projectiles) {
            const std::string name(SpawnableEntityIds::Names[static_cast<std::size_t>(id)]);
            if (!engine->Scenes().HasTemplate(name)) continue;
            read = true;
            if (holder == nullptr) {
                holder = Engine::GameObject::Create("ActivatorDamages");
                // The holder must be inactive before the first Instantiate, or the projectiles'
                // components would wake as they are built under it.
                holder->SetActive(false);
            }
            Engine::GameObject* built = engine->Scenes().Instantiate(name, holder->transform());
            if (built == nullptr) continue;
            // The true argument includes inactive objects; without it nothing would be found under
            // the inactive holder.
            for (const ProjectileActivator* activator : built->GetComponentsInChildren<ProjectileActivator>(true)) {
                // A new type starts at 0 and several activators of one type keep the largest:
                // damages of 12 and 20 leave 20.
                int& damage = most.try_emplace(static_cast<int>(activator->_powerupType), 0).first->second;
                damage = std::max(damage, activator->_damage);
            }
        }
        // Takes the built projectiles under the holder with it, so none stays in the scene after
        // the read.
        if (holder != nullptr) Engine::Object::DestroyImmediate(holder);
    }
};

// When the host last took each connection's ice-cannon beam.
struct BeamTimes {
    // Stamps and queries must use the same clock, as their difference is compared in seconds.
    // Register sets it before it installs the checks that call it.
    std::function<double()> clock;
    std::map<std::uint32_t, double> last;

    bool Within(ConnectionId sender, double seconds) const {
        auto it = last.find(sender.Number);
        // A connection that never sent an accepted beam has no entry and is outside the window.
        // The end of the window still counts as inside.
        return it != last.end() && clock() - it->second <= seconds;
    }
};

}  // namespace

// Takes the larger of the item's copy and the record because the client may still use either one.
// With an item cooldown of 12, a record of 10 and a held perk worth 3, that kind's limit is 15.
// Items that are not boosters are skipped, and a catalogue without boosters gives 0.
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

float CombatWireLimits::IceSlowSeconds() {
    const IceCannon* ice = HostIceCannon();
    const BuffSettings* slow = ice != nullptr ? ice->Settings().buffSettings.get() : nullptr;
    return slow != nullptr ? slow->effectDuration : BuffSettings{}.effectDuration;
}

float CombatWireLimits::IceAreaWindowSeconds() {
    const auto& ice = IceRecord();
    // With a maximumDuration of 3 and an iceLifetime of 5, a beam taken at second 100 covers its
    // areas up to second 108.
    return ice.maximumDuration + ice.iceLifetime;
}

int CombatWireLimits::WeaponHitLimit(int projectileType, const TarnwellKartPhysics::Kart* dealer) {
    const int limit = KindLimit(static_cast<PowerupType>(projectileType), dealer);
    // The -1 marker skips the calendar, so scaling cannot alter it.
    return limit < 0 ? limit : WithCalendar(limit);
}

bool CombatWireLimits::BuffPairAllowed(const BuffEvent& buff) {
    if (buff.Target().IsNone()) return false;
    // A client may add a buff only with a duration of exactly zero; a nonzero duration is accepted
    // only in the refresh branch of the freeze slow.
    const bool plainAdd = buff.IsAdded() && buff.UpdatedDuration() == 0.0f;
    switch (static_cast<PowerupType>(buff.PowerupType())) {
    case PowerupType::SodaLauncher:
    case PowerupType::DonutMinesDispenser: {
        const auto* items = TarnwellKartPhysics::ItemManager::Instance();
        const auto type = static_cast<PowerupType>(buff.PowerupType());
        // The type and the buff id must belong to the same catalogue item, so a soda event cannot
        // carry a donut-mine id.
        return plainAdd && items != nullptr && items->GetItem(type, buff.BuffId()) != nullptr;
    }
    case PowerupType::IceCannon:
        if (buff.BuffId() == BeamBuffId) return plainAdd && !buff.Source().IsNone() && buff.Target() == buff.Source();
        if (buff.BuffId() == AreaBuffId) {
            if (buff.Target() == buff.Source()) return false;
            // With a slow of 2 seconds the bound is 2.0101, so a refresh of 2.01 passes and one of
            // 2.02 drops.
            return plainAdd || (!buff.IsAdded() && buff.UpdatedDuration() <= IceSlowSeconds() + DurationStep);
        }
        return false;
    default: return false;
    }
}

int CombatWireLimits::LargestExplosiveDamage() {
    int largest = -1;
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    if (const WorldObjects* world = gameplay != nullptr ? gameplay->WorldObjects() : nullptr)
        largest = world->LargestExplosiveDamage();
    // The true argument counts inactive explosives too. The scene search and the match's registry
    // are merged by maximum, so an explosive found in both does no harm.
    for (const ExplodingEnvironmentalObject* explosive : Engine::FindObjectsOfType<ExplodingEnvironmentalObject>(true))
        largest = std::max(largest, explosive->GetDamage());
    return largest;
}

// A use carries its slot's cooldown. The largest kind's limit is used, not the held kind's: a
// station purchase reaches the host only through the kart state, which can come after the use,
// and the value sets no more than the replicas' slot cooldown.
void CombatWireLimits::Register(ReceivePolicy& policy, const INetworkRuntime& host, std::function<double()> clock) {
    // Null when the host is not a match runtime; KartOf accepts that. The checks capture this bare
    // pointer, so they must not run after the runtime is destroyed.
    const auto* runtime = dynamic_cast<const Net::NetworkRuntime*>(&host);
    policy.SetLimitCheck(BoosterUsedEvent::TypeIdValue, Owner, [runtime](const NetworkEvent& evnt, ConnectionId) {
        const auto& use = static_cast<const BoosterUsedEvent&>(evnt);
        const TarnwellKartPhysics::Kart* kart = KartOf(runtime, use.boosterUser());
        return use.buffDuration() <= LargestBoosterLimit(kart) + DurationStep;
    });

    // Templates are registered with the gameplay scene, after the host starts: read at the first hit.
    auto activators = std::make_shared<ActivatorDamages>();
    policy.SetLimitCheck(DamageEvent::TypeIdValue, Owner, [runtime, activators](const NetworkEvent& evnt, ConnectionId) {
        const auto& hit = static_cast<const DamageEvent&>(evnt);
        if (hit.Reason() == static_cast<int>(DamageReasonId::CollisionWithEnvironment))
            return hit.Damage() <= LargestExplosiveDamage();
        // Other damage reasons are not limited by this check.
        if (hit.Reason() != static_cast<int>(DamageReasonId::WeaponFromAnotherKart)) return true;
        const int limit = WeaponHitLimit(hit.ProjectileType(), KartOf(runtime, hit.DamageDealerId()));
        // A hit may come from a weapon's settings or from a projectile's activator, so the larger
        // limit applies. When both are -1, even a hit of 0 damage is refused.
        return hit.Damage() <= std::max(limit, activators->For(hit.ProjectileType()));
    });

    auto beams = std::make_shared<BeamTimes>();
    // A clock passed in wins over the runtime's, which wins over the engine's real time.
    if (clock)
        beams->clock = std::move(clock);
    else if (runtime != nullptr)
        beams->clock = [runtime] { return runtime->Now(); };
    else
        beams->clock = [] { return Engine::Time::RealtimeSinceStartup(); };
    policy.SetLimitCheck(BuffEvent::TypeIdValue, Owner, [beams](const NetworkEvent& evnt, ConnectionId sender) {
        const auto& buff = static_cast<const BuffEvent&>(evnt);
        if (!BuffPairAllowed(buff)) return false;
        // Stamped only after the pair was accepted, so a refused beam does not open or extend the
        // ice area window.
        if (buff.BuffId() == BeamBuffId) beams->last[sender.Number] = beams->clock();
        return true;
    });
    // The policy's checks hold the times; the actor checks only look while the policy lives.
    std::weak_ptr<const BeamTimes> window = beams;
    ReceiveRules::SetIceAreaWindow(host, [window](ConnectionId sender) {
        // Once the policy has dropped the buff check the times are gone, and the answer is no for
        // each sender.
        auto times = window.lock();
        return times != nullptr && times->Within(sender, IceAreaWindowSeconds());
    });
}

}  // namespace Marvane
