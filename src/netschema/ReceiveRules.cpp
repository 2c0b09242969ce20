#include "netschema/ReceiveRules.h"

#include <algorithm>
#include <map>

#include "netschema/BoosterUsedEvent.h"
#include "netschema/BuffEvent.h"
#include "netschema/ClientLeaveEvent.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/SpawnableEntityIds.h"
#include "netschema/WZStationLeaveEvent.h"
#include "netschema/WeaponUsedEvent.h"
#include "netschema/WireEnums.h"

namespace Marvane {

namespace {

using Kind = RejectionKind;
using Result = std::optional<RejectionKind>;

constexpr std::uint16_t Targets(std::initializer_list<int> numbers) {
    std::uint16_t mask = 0;
    for (int n : numbers) mask = static_cast<std::uint16_t>(mask | (1u << n));
    return mask;
}
constexpr std::uint16_t Others = Targets({static_cast<int>(EventTargets::Others)});
constexpr std::uint16_t Everyone = Targets({static_cast<int>(EventTargets::Everyone)});
constexpr std::uint16_t OnlyServer = Targets({static_cast<int>(EventTargets::OnlyServer)});
constexpr std::uint16_t OwnKartEntity = Targets(
    {static_cast<int>(EntityEventTargets::Everyone), static_cast<int>(EntityEventTargets::EveryoneExceptOwner)});

bool IsKart(const INetworkRuntime& runtime, NetworkId entity) {
    return !entity.IsNone() && runtime.SpawnableId(entity) == SpawnableEntityIds::Kart_Container;
}

// "Owns": the runtime records the sending connection as the entity's owner.
bool IsOwnKart(const INetworkRuntime& runtime, NetworkId entity, ConnectionId sender) {
    return IsKart(runtime, entity) && runtime.OwnerConnection(entity) == sender;
}

// A projectile keeps hitting after its caster's kart is gone; then the hit names no dealer or source.
bool OwnsLiveProjectile(const INetworkRuntime& runtime, ConnectionId sender) {
    return std::any_of(SpawnableEntityIds::Projectiles.begin(), SpawnableEntityIds::Projectiles.end(),
                       [&](int id) { return runtime.OwnsAttachedEntityOf(sender, id); });
}

std::map<const INetworkRuntime*, ReceiveRules::IceAreaWindow>& IceAreaWindows() {
    static std::map<const INetworkRuntime*, ReceiveRules::IceAreaWindow> windows;
    return windows;
}

// The ice cannon has no projectile: its freeze areas' hits and slows go on after the kart only
// inside the window combat keeps for the sender.
using ReceiveRules::InIceAreaWindow;

constexpr const char* IceAreaBuffId = "IceCannonAreaBuff";
constexpr int IceCannonType = 5;

// Reason 1 (a ram) has a dealer and no projectile; reason 2 (an exploding map object) neither, and
// ignores the damage reduction; reason 3 names the weapon and keeps the reduction: the developer
// cheat that ignores it is sent only by a host, so a client's copy is forged. Reasons 0, 4 and 5 are applied where
// they happen and never travel. A dealer is "of the sender" by the connection part of its id, so a
// kart destroyed meanwhile still counts; a target may equal the dealer (a projectile can hit its
// caster after 0.5 s).
Result CheckDamage(const NetworkEvent& evnt, ConnectionId sender, const INetworkRuntime& runtime) {
    const auto& e = static_cast<const DamageEvent&>(evnt);
    auto reason = static_cast<DamageReasonId>(e.Reason());
    NetworkId dealer = e.DamageDealerId();
    switch (reason) {
    case DamageReasonId::RamKill:
        if (e.ProjectileType() != -1 || dealer.IsNone()) return Kind::CauseMismatch;
        break;
    case DamageReasonId::CollisionWithEnvironment:
        if (e.ProjectileType() != -1 || !dealer.IsNone() || !e.IgnoreDamageReduction()) return Kind::CauseMismatch;
        break;
    case DamageReasonId::WeaponFromAnotherKart:
        if (!IsWeaponPowerup(e.ProjectileType())) return Kind::CauseMismatch;
        if (e.IgnoreDamageReduction()) return Kind::CauseMismatch;
        break;
    default: return Kind::CauseMismatch;
    }
    if (!dealer.IsNone()) return dealer.Connection() == sender.Number ? Result{} : Kind::ActorNotSender;
    if (reason == DamageReasonId::CollisionWithEnvironment) {
        return e.TargetKartId().Connection() == sender.Number && !e.TargetKartId().IsNone() ? Result{}
                                                                                            : Kind::ActorNotSender;
    }
    if (OwnsLiveProjectile(runtime, sender)) return Result{};
    return e.ProjectileType() == IceCannonType && InIceAreaWindow(runtime, sender) ? Result{} : Kind::ActorNotSender;
}

Result CheckBuff(const NetworkEvent& evnt, ConnectionId sender, const INetworkRuntime& runtime) {
    const auto& e = static_cast<const BuffEvent&>(evnt);
    if (!e.Source().IsNone()) return IsOwnKart(runtime, e.Source(), sender) ? Result{} : Kind::ActorNotSender;
    if (OwnsLiveProjectile(runtime, sender)) return Result{};
    bool iceArea = e.PowerupType() == IceCannonType && e.BuffId() == IceAreaBuffId;
    return iceArea && InIceAreaWindow(runtime, sender) ? Result{} : Kind::ActorNotSender;
}

// A ram is reported by the ramming kart's owner; obstacle hits by every client, for every kart it shows.
Result CheckCollision(const NetworkEvent& evnt, ConnectionId sender, const INetworkRuntime& runtime) {
    const auto& e = static_cast<const CollisionEvent&>(evnt);
    switch (static_cast<CollisionType>(e.Type())) {
    case CollisionType::Kart: return IsOwnKart(runtime, e.Source(), sender) ? Result{} : Kind::ActorNotSender;
    case CollisionType::Obstacle: return IsKart(runtime, e.Source()) ? Result{} : Kind::ActorNotSender;
    }
    return Kind::CauseMismatch;
}

Result CheckStationLeave(const NetworkEvent& evnt, ConnectionId sender, const INetworkRuntime& runtime) {
    const auto& e = static_cast<const WZStationLeaveEvent&>(evnt);
    return IsOwnKart(runtime, e.UserNetworkID(), sender) ? Result{} : Kind::ActorNotSender;
}

Result CheckWeaponUsed(const NetworkEvent& evnt, ConnectionId sender, const INetworkRuntime& runtime) {
    const auto& e = static_cast<const WeaponUsedEvent&>(evnt);
    bool ok = IsOwnKart(runtime, e.weaponUser(), sender) && IsOwnKart(runtime, e.TargetEntity(), sender);
    return ok ? Result{} : Kind::ActorNotSender;
}

Result CheckBoosterUsed(const NetworkEvent& evnt, ConnectionId sender, const INetworkRuntime& runtime) {
    const auto& e = static_cast<const BoosterUsedEvent&>(evnt);
    bool ok = IsOwnKart(runtime, e.boosterUser(), sender) && IsOwnKart(runtime, e.TargetEntity(), sender);
    return ok ? Result{} : Kind::ActorNotSender;
}

Result CheckClientLeave(const NetworkEvent& evnt, ConnectionId sender, const INetworkRuntime& runtime) {
    const auto& e = static_cast<const ClientLeaveEvent&>(evnt);
    const IMatchPlayerState* player = ControlledPlayer(runtime, sender);
    return player != nullptr && player->PlayerId() == e.PlayerID() ? Result{} : Kind::ActorNotSender;
}

// The range checks of amounts and durations; the setters and decoders keep to these already, so
// they only catch an event built around them.
bool DamageWithinRange(const NetworkEvent& evnt) {
    int damage = static_cast<const DamageEvent&>(evnt).Damage();
    return damage >= 0 && damage <= 1000;
}

bool BuffWithinRange(const NetworkEvent& evnt) {
    float duration = static_cast<const BuffEvent&>(evnt).UpdatedDuration();
    return duration >= 0.0f && duration <= 300.0f;
}

bool BoosterWithinRange(const NetworkEvent& evnt) {
    float duration = static_cast<const BoosterUsedEvent&>(evnt).buffDuration();
    return duration >= 0.0f && duration <= 128.0f;
}

using S = ReceivePolicy::Senders;
using R = ReceivePolicy::RateLimit;

// The receive table: who may send each event, the targets a client's events use, the actor
// check, the rate limit and the range check.
constexpr ReceivePolicy::Rule RuleTable[] = {
    {13, S::HostOnly, 0, 0, nullptr, {}},                           // LoadSceneRequest
    {14, S::ClientToHost, OnlyServer, 0, nullptr, {}},              // LoadSceneResponse
    {16, S::HostOnly, 0, 0, nullptr, {}},                           // MatchStarted
    {17, S::HostOnly, 0, 0, nullptr, {}},                           // ObjectiveChanged
    {18, S::AnyPeer, Others, 0, &CheckDamage, {}, &DamageWithinRange},                  // DamageEvent
    {19, S::AnyPeer, 0, OwnKartEntity, &CheckWeaponUsed, {}},       // WeaponUsedEvent
    {20, S::HostOnly, 0, 0, nullptr, {}},                           // MatchEnded
    {21, S::AnyPeer, 0, OwnKartEntity, &CheckBoosterUsed, {}, &BoosterWithinRange},      // BoosterUsedEvent
    {22, S::ClientToHost, OnlyServer, 0, nullptr, {}},              // WZStationSlotWasUsed
    {23, S::HostOnly, 0, 0, nullptr, {}},                           // WZStationSlotWasCreated
    {24, S::AnyPeer, Others, 0, &CheckCollision, R{40.0f, 40.0f}},  // CollisionEvent
    {25, S::AnyPeer, Others, 0, &CheckBuff, {}, &BuffWithinRange},                    // BuffEvent
    {26, S::ClientToHost, OnlyServer, 0, nullptr, {}},              // ClientReadyEvent
    {27, S::ClientToHost, OnlyServer, 0, nullptr, R{2.0f, 5.0f}},   // ClientFocusRestored
    {28, S::HostOnly, 0, 0, nullptr, {}},                           // RefreshObjectiveData
    {29, S::HostOnly, 0, 0, nullptr, {}},                           // PowerupPickedUp
    {30, S::HostOnly, 0, 0, nullptr, {}},                           // KillEvent
    {31, S::AnyPeer, Others, 0, &CheckStationLeave, {}},            // WZStationLeaveEvent
    {32, S::HostOnly, 0, 0, nullptr, {}},                           // CalendarEventObjectCreated
    {33, S::HostOnly, 0, 0, nullptr, {}},                           // CalendarEventObjectCollected
    {34, S::HostOnly, 0, 0, nullptr, {}},                           // WZStationSlotWasSetted
    {35, S::AnyPeer, Others, 0, &CheckClientLeave, {}},             // ClientLeaveEvent
    {36, S::HostOnly, 0, 0, nullptr, {}},                           // PlayerStaticValuesInitialized
    {37, S::HostOnly, 0, 0, nullptr, {}},                           // PlayerKartChanged
    {38, S::AnyPeer, Everyone, 0, nullptr, R{1.0f, 3.0f}},          // KartExplosionEvent
};

}  // namespace

std::span<const ReceivePolicy::Rule> ReceiveRules::All() { return RuleTable; }

void ReceiveRules::SetIceAreaWindow(const INetworkRuntime& runtime, IceAreaWindow window) {
    if (window)
        IceAreaWindows()[&runtime] = std::move(window);
    else
        IceAreaWindows().erase(&runtime);
}

bool ReceiveRules::InIceAreaWindow(const INetworkRuntime& runtime, ConnectionId sender) {
    auto& windows = IceAreaWindows();
    auto it = windows.find(&runtime);
    return it != windows.end() && it->second(sender);
}

const ReceivePolicy::Rule* ReceiveRules::Find(int typeId) {
    for (const ReceivePolicy::Rule& rule : RuleTable) {
        if (rule.TypeId == typeId) return &rule;
    }
    return nullptr;
}

}  // namespace Marvane
