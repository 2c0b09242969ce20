/*
 * Gives the host's receive policy one check for damage events and one for kart explosions, each
 * returning true to let the event through. The damage check bounds only rams: first the amount,
 * then who the two karts are, then how far apart the host has them. That distance is held against
 * a reach that grows with both karts' speeds and network delay, so a hit that was real on the
 * rammer's screen is not refused for lag. Positions and speeds come from the host's own data, not
 * from the event.
 */
#include "match/DamageWireLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "karts/Kart.h"
#include "match/KartMotionGuard.h"
#include "match/KartStateGuard.h"
#include "netschema/DamageEvent.h"
#include "netschema/KartExplosionEvent.h"
#include "netschema/KartState.h"
#include "netschema/SpawnableEntityIds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/ReceivePolicy.h"

namespace Marvane {

namespace {

enum class RamRefusal : std::uint8_t { NotOwnKart, NoTarget, OutOfReach };

const char* RamRefusalName(RamRefusal why) {
    switch (why) {
        case RamRefusal::NotOwnKart: return "its dealer is no live kart of its own";
        case RamRefusal::NoTarget: return "its target is no other kart of the match";
        case RamRefusal::OutOfReach: return "the karts were out of contact range";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const TarnwellKartPhysics::Kart* KartOf(const Net::NetworkEntity& entity) {
    Engine::GameObject* object = entity.gameObject();
    return object != nullptr ? object->GetComponent<TarnwellKartPhysics::Kart>() : nullptr;
}

// The null test comes first, so callers can pass a FindEntity result straight in.
bool IsKartEntity(const Net::NetworkEntity* entity) {
    return entity != nullptr && entity->SpawnableId() == SpawnableEntityIds::Kart_Container && entity->State() != nullptr;
}

}  // namespace

std::optional<Engine::Vector3> DamageWireLimits::HostPosition(const Net::NetworkEntity& entity) {
    if (entity.IsOwner()) {
        Engine::GameObject* object = entity.gameObject();
        if (object == nullptr) return std::nullopt;
        return object->transform()->position();
    }
    const Marvane::NetworkState* state = entity.State();
    // The type is compared before the cells are read, because the property index below has meaning
    // only in KartState's layout.
    if (state == nullptr || state->TypeId() != KartState::TypeIdValue) return std::nullopt;
    const auto& property = state->Descriptor().Property(KartState::TransformProperty);
    return state->Cells()[static_cast<std::size_t>(property.FirstCell)].Vector;
}

float DamageWireLimits::HostSpeed(const Net::NetworkRuntime& host, const Net::NetworkEntity& entity) {
    const TarnwellKartPhysics::Kart* kart = KartOf(entity);
    const float limit = KartMotionGuard::SpeedLimit(kart);
    // The magnitude is taken because a negative velMag would shrink the reach. Without a kart
    // component the limit stands in, which gives the widest reach.
    float speed = kart != nullptr ? std::fabs(kart->velMag) : limit;
    if (!entity.IsOwner()) {
        const KartStateGuard* guard = KartStateGuard::Find(&host);
        // For a client's kart the speed the guard observed replaces velMag; with no guard or no
        // observation yet, velMag stays.
        if (auto seen = guard != nullptr ? guard->Motion().ObservedSpeed(entity.NetworkId()) : std::nullopt) speed = *seen;
    }
    return std::min(speed, limit);
}

float DamageWireLimits::RoundTrip(const Net::NetworkRuntime& host, const Net::NetworkEntity& entity) {
    if (entity.IsOwner()) return 0.0f;
    Net::Connection* owner = host.FindConnection(entity.OwnerConnection());
    // An owner whose connection is no longer found adds no delay.
    return owner != nullptr ? owner->RoundTripTime() : 0.0f;
}

namespace {

// The first refusal of each reason per connection is logged with its figures.
struct RamRefusals {
    std::map<std::pair<std::uint32_t, RamRefusal>, int> counts;

    bool Refuse(ConnectionId sender, RamRefusal why, const std::string& detail) {
        // A new key starts at 0, so only the first refusal for a connection and reason reaches 1
        // and is logged. The result is false every time, so a check can return this call directly.
        if (++counts[{sender.Number, why}] == 1) {
            Engine::Debug::LogWarning("Refused a ram of connection " + std::to_string(sender.Number) + ": " +
                                      RamRefusalName(why) + detail + "; further ones are only counted");
        }
        return false;
    }
};

}  // namespace

int DamageWireLimits::LargestRamDamage() {
    // Asking the kart's own formula keeps the limit in step with it, provided these inputs stay at
    // or beyond its caps.
    return TarnwellKartPhysics::Kart::RamDamage(1.0e6f, 1000);
}

std::optional<float> DamageWireLimits::HostDistance(const Net::NetworkEntity& a, const Net::NetworkEntity& b) {
    auto pa = HostPosition(a), pb = HostPosition(b);
    if (!pa || !pb) return std::nullopt;
    return Engine::Vector3::Distance(*pa, *pb);
}

float DamageWireLimits::RamReach(const Net::NetworkRuntime& host, const Net::NetworkEntity& dealer,
                                 const Net::NetworkEntity& target) {
    // Both delays count for both karts. At 20 m/s each, with round trips of 0.1 s and 0 s, lag is
    // 0.4 s and the reach is 6 + 40 * 0.4 + 3 = 25 m.
    const float lag = RoundTrip(host, dealer) + RoundTrip(host, target) + ViewLagSeconds;
    return ContactReach + (HostSpeed(host, dealer) + HostSpeed(host, target)) * lag + RamMargin;
}

void DamageWireLimits::Register(ReceivePolicy& policy, const Net::NetworkRuntime& runtime) {
    const int largest = LargestRamDamage();
    // The checks hold this raw pointer, so they must not run once the runtime is gone.
    const Net::NetworkRuntime* host = &runtime;
    // Shared ownership lets the tally live as long as the check and stay common to its copies.
    auto refusals = std::make_shared<RamRefusals>();
    policy.SetLimitCheck(DamageEvent::TypeIdValue, Owner,
                         [largest, host, refusals](const NetworkEvent& evnt, ConnectionId sender) {
        const auto& damage = static_cast<const DamageEvent&>(evnt);
        // Damage for any other reason passes here unexamined.
        if (damage.Reason() != static_cast<int>(DamageReasonId::RamKill)) return true;
        // An excessive amount is refused without a log line or a count.
        if (damage.Damage() > largest) return false;
        // A ram is decided on contact, by the rammer's owner, between two karts that both exist.
        const Net::NetworkEntity* dealer = host->FindEntity(damage.DamageDealerId());
        // IsKartEntity must come first, since it rules out the null that the owner test would
        // dereference.
        if (!IsKartEntity(dealer) || dealer->OwnerConnection() != sender)
            return refusals->Refuse(sender, RamRefusal::NotOwnKart, " (" + damage.DamageDealerId().ToString() + ")");
        const Net::NetworkEntity* target = host->FindEntity(damage.TargetKartId());
        if (!IsKartEntity(target) || target == dealer)
            return refusals->Refuse(sender, RamRefusal::NoTarget, " (" + damage.TargetKartId().ToString() + ")");
        const std::optional<float> apart = HostDistance(*dealer, *target);
        const float reach = RamReach(*host, *dealer, *target);
        // A missing position on either side also refuses the ram, and the log then shows an
        // infinite distance.
        if (!apart || *apart > reach) {
            char detail[96];
            std::snprintf(detail, sizeof detail, " (%.1f m apart on the host, %.1f m allowed)",
                          apart ? *apart : std::numeric_limits<float>::infinity(), reach);
            return refusals->Refuse(sender, RamRefusal::OutOfReach, detail);
        }
        return true;
    });
    policy.SetLimitCheck(KartExplosionEvent::TypeIdValue, Owner, [host](const NetworkEvent&, ConnectionId sender) {
        const KartStateGuard* guard = KartStateGuard::Find(host);
        // Without a guard the host has no record of deaths, so the explosion is refused. The
        // event's contents are not looked at, only its sender.
        return guard != nullptr && guard->KartDiedWithin(sender, ExplosionWindowSeconds);
    });
}

}  // namespace Marvane
