/*
 * Decides on the host whether a client's weapon hit is accepted. Register installs two callbacks
 * that share one map of projectile states: the state check writes a projectile's latest owner,
 * caster and place into it, and the limit check on DamageEvent hands it to Judge. Judge finds the
 * target's position first, then splits: popcorn and ice cannon hits are measured against the
 * dealer's kart and its recent path, other weapons against live projectiles and then the
 * remembered ones. An empty optional from Judge means accept, while a Refusal is counted and turns
 * the event away. Speeds and blast sizes come from the items of the host's ItemManager, so the
 * limits follow its catalogue.
 */
#include "combat/WeaponHitGuard.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "combat/CombatWireLimits.h"
#include "combat/DonutMinesDispenser.h"
#include "combat/IceCannon.h"
#include "combat/ItemManager.h"
#include "combat/MachineGum.h"
#include "combat/PizzaShield.h"
#include "combat/PopcornShotgun.h"
#include "combat/RollerGrillArtillery.h"
#include "combat/SodaLauncher.h"
#include "karts/Kart.h"
#include "match/DamageWireLimits.h"
#include "match/KartMotionGuard.h"
#include "match/KartStateGuard.h"
#include "netschema/DamageEvent.h"
#include "netschema/ReceiveRules.h"
#include "netschema/SpawnableEntityIds.h"
#include "netschema/SpawnedProjectileState.h"
#include "netsession/ProjectileProtocolToken.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/ClientStateUpdate.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/ReceivePolicy.h"

namespace Marvane {

namespace {

using Refusal = WeaponHitGuard::Refusal;

const char* RefusalName(Refusal why) {
    switch (why) {
        case Refusal::NoShot: return "no shot of that weapon of its dealer is behind it";
        case Refusal::NoTarget: return "its target is no kart of the match";
        case Refusal::OutOfReach: return "its shot could not reach the target";
    }
    return "?";
}

// The kind's settings record as the host's catalogue holds it, or the record's defaults.
template <typename Kind, typename Record = std::decay_t<decltype(std::declval<const Kind&>().Settings())>>
const Record& HostRecord() {
    // One static record per instantiation outlives the call, so a reference can be returned even
    // when there is no manager or no such item.
    static const Record defaults;
    const auto* items = TarnwellKartPhysics::ItemManager::Instance();
    const Kind* kind = items != nullptr ? items->GetItem<Kind>() : nullptr;
    return kind != nullptr ? kind->Settings() : defaults;
}

// Accepts the result of FindEntity directly: a missing entity, object or component ends as null,
// which ProjectileSpeed then hands to the speed limit.
const TarnwellKartPhysics::Kart* KartOf(const Net::NetworkEntity* entity) {
    Engine::GameObject* object = entity != nullptr ? entity->gameObject() : nullptr;
    return object != nullptr ? object->GetComponent<TarnwellKartPhysics::Kart>() : nullptr;
}

bool IsKartEntity(const Net::NetworkEntity* entity) {
    return entity != nullptr && entity->SpawnableId() == SpawnableEntityIds::Kart_Container;
}

// The projectile's newest position from its owner.
std::optional<Engine::Vector3> ProjectilePosition(const Net::NetworkEntity& projectile) {
    // The type is compared before the cells are read, because the property's cell index has
    // meaning only in a state of SpawnedProjectileState's own layout.
    const Marvane::NetworkState* state = projectile.State();
    if (state == nullptr || state->TypeId() != SpawnedProjectileState::TypeIdValue) return std::nullopt;
    const auto& property = state->Descriptor().Property(SpawnedProjectileState::TransformProperty);
    return state->Cells()[static_cast<std::size_t>(property.FirstCell)].Vector;
}

// A connection the host no longer finds counts as zero delay, which narrows the allowances built
// on it instead of failing the check.
float RoundTripOf(const Net::NetworkRuntime& host, ConnectionId connection) {
    Net::Connection* found = host.FindConnection(connection);
    return found != nullptr ? found->RoundTripTime() : 0.0f;
}

// The newest state the host took of each client projectile, kept a while after it went.
struct Shot {
    // Records are keyed by the projectile's network id value. The caster stays none when the
    // projectile carried no token, and `seen` is host time, the clock Judge subtracts it from.
    std::uint32_t owner = 0;
    int spawnableId = 0;
    NetworkId caster;
    Engine::Vector3 at;
    double seen = 0;
};
using Shots = std::map<std::uint64_t, Shot>;

// The first refusal of each reason per connection is logged with its figures.
struct HitRefusals {
    std::map<std::pair<std::uint32_t, Refusal>, int> counts;

    void Count(ConnectionId sender, Refusal why, const DamageEvent& hit) {
        // A new key starts at zero, so the increment gives 1 on the first refusal and the log is
        // written; from 2 on, the method returns here with the count kept.
        if (++counts[{sender.Number, why}] != 1) return;
        char detail[160];
        std::snprintf(detail, sizeof detail, " (weapon %d, %d damage from %s on %s)", hit.ProjectileType(), hit.Damage(),
                      hit.DamageDealerId().ToString().c_str(), hit.TargetKartId().ToString().c_str());
        Engine::Debug::LogWarning("Refused a weapon hit of connection " + std::to_string(sender.Number) + ": " +
                                  RefusalName(why) + detail + "; further ones are only counted");
    }
};

}  // namespace

// Two donut ids give one type, so a DonutMinesDispenser hit can be backed by the dispenser's
// projectile or the ground mine. The popcorn shotgun and the ice cannon are not returned here,
// which is why Judge handles them before it looks for projectiles.
PowerupType WeaponHitGuard::WeaponOf(int spawnableId) {
    namespace Ids = SpawnableEntityIds;
    switch (spawnableId) {
        case Ids::SodaLauncherProjectile: return PowerupType::SodaLauncher;
        case Ids::PizzaShieldProjectile: return PowerupType::PizzaShield;
        case Ids::RollerGrillArtilleryProjectile: return PowerupType::RollerGrillArtillery;
        case Ids::DonutMinesDispenserProjectile:
        case Ids::GroundDonutMineProjectile: return PowerupType::DonutMinesDispenser;
        case Ids::MachineGumItemProjectile: return PowerupType::MachineGum;
        default: return PowerupType::None;
    }
}

// Starts from the contact distance and adds what the weapon covers beyond it. With a damageAOE of
// 4, the roller grill reaches 6 + 4 = 10 m and the ice cannon 6 + 2 * 4 = 14 m. Speeds and lag are
// left to Judge.
float WeaponHitGuard::HitReach(PowerupType type) {
    switch (type) {
        case PowerupType::RollerGrillArtillery:
            return ContactReach + static_cast<float>(HostRecord<TarnwellKartPhysics::RollerGrillArtillery>().damageAOE);
        case PowerupType::PopcornShotgun:
            return ContactReach + HostRecord<TarnwellKartPhysics::PopcornShotgun>().projectileRange;
        case PowerupType::IceCannon: {
            // The beam's sphere sweeps its own length behind the kart; a freeze area is smaller.
            const auto* items = TarnwellKartPhysics::ItemManager::Instance();
            const IceCannon* ice = items != nullptr ? items->GetItem<IceCannon>() : nullptr;
            const float aoe = ice != nullptr ? ice->Settings().configurable.damageAOE : IceCannonConfigurableSettings{}.damageAOE;
            return ContactReach + 2.0f * aoe;
        }
        default: return ContactReach;
    }
}

float WeaponHitGuard::ProjectileSpeed(PowerupType type, const TarnwellKartPhysics::Kart* caster) {
    float own = 0;
    switch (type) {
        case PowerupType::SodaLauncher: own = HostRecord<TarnwellKartPhysics::SodaLauncher>().projectileSpeed; break;
        case PowerupType::PizzaShield: own = HostRecord<TarnwellKartPhysics::PizzaShield>().projectileSpeed; break;
        case PowerupType::RollerGrillArtillery:
            own = HostRecord<TarnwellKartPhysics::RollerGrillArtillery>().projectileSpeed;
            break;
        case PowerupType::MachineGum: own = HostRecord<TarnwellKartPhysics::MachineGum>().projectileSpeed; break;
        case PowerupType::PopcornShotgun: own = HostRecord<TarnwellKartPhysics::PopcornShotgun>().projectileSpeed; break;
        case PowerupType::DonutMinesDispenser: {
            const auto* items = TarnwellKartPhysics::ItemManager::Instance();
            const auto* donut = items != nullptr ? items->GetItem<TarnwellKartPhysics::DonutMinesDispenser>() : nullptr;
            // The donut's speed is a member of the item itself and not of a settings record, so
            // without the item it counts as zero and the caster's limit alone remains.
            own = donut != nullptr ? donut->_projectileSpeed : 0.0f;
            break;
        }
        default: break;
    }
    // A shot takes its kart's speed along.
    return own + KartMotionGuard::SpeedLimit(caster);
}

namespace {

// Returns nothing to accept the hit, or the reason to refuse it. `shots` is not const because
// records that are too old are erased along the way.
std::optional<Refusal> Judge(const Net::NetworkRuntime& host, Shots& shots, const DamageEvent& hit, ConnectionId sender) {
    using G = WeaponHitGuard;
    constexpr float ViewLagSeconds = G::ViewLagSeconds, HitMargin = G::HitMargin;
    constexpr double ShotMarginSeconds = G::ShotMarginSeconds;
    const auto WeaponOf = G::WeaponOf;
    const auto HitReach = G::HitReach;
    const auto ProjectileSpeed = G::ProjectileSpeed;
    // Damage with another reason is accepted here unjudged; this check speaks only for weapon hits
    // between karts.
    if (hit.Reason() != static_cast<int>(DamageReasonId::WeaponFromAnotherKart)) return std::nullopt;
    const auto type = static_cast<PowerupType>(hit.ProjectileType());
    const Net::NetworkEntity* target = host.FindEntity(hit.TargetKartId());
    // An unknown id, an entity that is not a kart and a kart without a host position all leave
    // `at` empty and end as NoTarget.
    const std::optional<Engine::Vector3> at = IsKartEntity(target) ? DamageWireLimits::HostPosition(*target) : std::nullopt;
    if (!at) return Refusal::NoTarget;
    const NetworkId dealer = hit.DamageDealerId();
    // The time by which host positions may trail what the sender saw. Round trips of 0.10 s for
    // the sender and 0.05 s for the target give 0.10 + 0.05 + 0.30 = 0.45 s.
    const float lag = RoundTripOf(host, sender) + DamageWireLimits::RoundTrip(host, *target) + ViewLagSeconds;
    const float targetSpeed = DamageWireLimits::HostSpeed(host, *target);
    const KartStateGuard* guard = KartStateGuard::Find(&host);
    const double now = host.Now();

    // The weapons without a networked projectile: what the host knows of the dealer's kart.
    if (type == PowerupType::PopcornShotgun || type == PowerupType::IceCannon) {
        double window = 0;
        if (type == PowerupType::PopcornShotgun) {
            // A pellet of a gone caster hits nobody: a pellet's hit names its dealer.
            if (dealer.IsNone()) return Refusal::NoShot;
            const auto& popcorn = HostRecord<TarnwellKartPhysics::PopcornShotgun>();
            // How far back the dealer may have held the shotgun: flight time, round trip and
            // margin. A range of 30 at speed 60 with a 0.1 s round trip gives 0.5 + 0.1 + 1.0 =
            // 1.6 s. The floor of 1 keeps a zero speed out of the division.
            window = popcorn.projectileRange / std::max(1.0f, popcorn.projectileSpeed) + RoundTripOf(host, sender) +
                     ShotMarginSeconds;
            // Without a guard there is no record of who held what, so a popcorn hit is refused.
            if (guard == nullptr || !guard->HeldWeaponWithin(dealer, hit.ProjectileType(), window)) return Refusal::NoShot;
        } else {
            // This window belongs to the sender and is tested before the dealer, so a hit without
            // a dealer must pass it too.
            if (!ReceiveRules::InIceAreaWindow(host, sender)) return Refusal::NoShot;
            // Areas whose kart is gone still slow and hurt for their lifetime.
            if (dealer.IsNone()) return std::nullopt;
            window = CombatWireLimits::IceAreaWindowSeconds() + RoundTripOf(host, sender) + ShotMarginSeconds;
        }
        // Only the target's speed is added, since the search along the dealer's path covers the
        // dealer's own movement. A target at 20 m/s with 0.45 s of lag adds 9 m, and the margin 3
        // m more.
        const float reach = HitReach(type) + targetSpeed * lag + HitMargin;
        if (guard != nullptr && guard->Motion().PassedNear(dealer, *at, reach, now - window)) return std::nullopt;
        const Net::NetworkEntity* own = host.FindEntity(dealer);
        // Second chance when there is no guard or the path gave no match: the kart's present
        // position, with its own speed over the lag added to the reach.
        if (IsKartEntity(own)) {
            auto from = DamageWireLimits::HostPosition(*own);
            if (from && Engine::Vector3::Distance(*from, *at) <= reach + DamageWireLimits::HostSpeed(host, *own) * lag)
                return std::nullopt;
        }
        return Refusal::OutOfReach;
    }

    // Set once a projectile of the right owner, weapon and dealer is found, so that a miss by
    // distance is told apart from no shot at all.
    bool shot = false;
    // The two speeds are added as if projectile and target moved straight apart or together. With
    // 40 and 20 m/s, 0.45 s of lag and a plain contact weapon, the limit is 6 + 60 * 0.45 + 3 = 36
    // m.
    auto reaches = [&](Engine::Vector3 from, NetworkId caster) {
        const float speed = ProjectileSpeed(type, KartOf(host.FindEntity(caster)));
        return Engine::Vector3::Distance(from, *at) <= HitReach(type) + (speed + targetSpeed) * lag + HitMargin;
    };
    for (const Net::NetworkEntity* projectile : host.Entities()) {
        if (projectile->OwnerConnection() != sender || WeaponOf(projectile->SpawnableId()) != type) continue;
        const auto* token = dynamic_cast<const ProjectileProtocolToken*>(projectile->AttachToken().get());
        // Without a token the caster is none, so the projectile can back only a hit that names no
        // dealer.
        const NetworkId caster = token != nullptr ? NetworkId(token->casterNetworkId) : NetworkId{};
        if (!dealer.IsNone() && caster != dealer) continue;
        shot = true;
        const std::optional<Engine::Vector3> from = ProjectilePosition(*projectile);
        // One projectile in reach is enough; one too far away does not end the search, as the
        // sender may have several in flight.
        if (from && reaches(*from, caster)) return std::nullopt;
    }
    // Those gone lately, at their last place.
    const double grace = RoundTripOf(host, sender) + ShotMarginSeconds;
    // The iterator is advanced by hand in each branch, because erase already returns the next
    // element.
    for (auto it = shots.begin(); it != shots.end();) {
        const Shot& gone = it->second;
        // A projectile that still exists was weighed by the loop above; its record is kept for
        // when it goes.
        if (host.FindEntity(NetworkId(it->first)) != nullptr) {
            ++it;
            continue;
        }
        // The grace is this sender's, but the records are everyone's. The extra 10 s keeps a
        // judgement for a quick connection from dropping a record that a slower one may still
        // need: at a 0.1 s round trip, records go after 11.1 s.
        if (now - gone.seen > grace + 10.0) {
            it = shots.erase(it);
            continue;
        }
        if (gone.owner == sender.Number && WeaponOf(gone.spawnableId) == type && now - gone.seen <= grace &&
            (dealer.IsNone() || gone.caster == dealer)) {
            shot = true;
            if (reaches(gone.at, gone.caster)) return std::nullopt;
        }
        ++it;
    }
    return shot ? Refusal::OutOfReach : Refusal::NoShot;
}

}  // namespace

// Both callbacks keep a bare pointer to the runtime, so it must outlive them; the refusal counts
// and shots live as long as a callback holds them.
void WeaponHitGuard::Register(ReceivePolicy& policy, Net::NetworkRuntime& host) {
    const Net::NetworkRuntime* runtime = &host;
    auto refusals = std::make_shared<HitRefusals>();
    auto shots = std::make_shared<Shots>();
    host.SetClientStateCheck(SpawnedProjectileState::TypeIdValue, [runtime, shots](Net::ClientStateUpdate& update) {
        Shot& shot = (*shots)[update.Entity().NetworkId().Value];
        shot.owner = update.Sender().Id().Number;
        shot.spawnableId = update.Entity().SpawnableId();
        const auto* token = dynamic_cast<const ProjectileProtocolToken*>(update.Entity().AttachToken().get());
        shot.caster = token != nullptr ? NetworkId(token->casterNetworkId) : NetworkId{};
        // An update need not carry the transform; the entity's current state then gives the place,
        // and if that has none the earlier value stays.
        if (update.Carries(SpawnedProjectileState::TransformProperty))
            shot.at = update.PositionValue(SpawnedProjectileState::TransformProperty);
        else if (auto current = ProjectilePosition(update.Entity()))
            shot.at = *current;
        shot.seen = runtime->Now();
    });
    // The cast relies on the registration under DamageEvent's type id. True lets the event
    // through, false refuses it.
    policy.SetLimitCheck(DamageEvent::TypeIdValue, Owner, [runtime, refusals, shots](const NetworkEvent& evnt, ConnectionId sender) {
        const auto& hit = static_cast<const DamageEvent&>(evnt);
        const std::optional<Refusal> why = Judge(*runtime, *shots, hit, sender);
        if (why) refusals->Count(sender, *why, hit);
        return !why.has_value();
    });
}

}  // namespace Marvane
