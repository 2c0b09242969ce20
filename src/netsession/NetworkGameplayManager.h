#pragma once

#include <cstdint>
#include <memory>

#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/net/EventTargets.h"

namespace Net {
class NetworkEntity;
}

namespace TarnwellKartPhysics {
class Kart;
class ItemManager;
}  // namespace TarnwellKartPhysics

namespace Marvane {

class BuffEvent;
class ClientProtocolToken;
class CollisionEvent;
class ProjectileProtocolToken;
class SpawnedProjectile;
class DamageEvent;
class GameplayManager;
class INetworkRuntime;
class KillEvent;
class KartManager;
class NetworkManager;
struct DamageParameters;
struct KartKillEventsParam;

// The in-match network handler of a session (damage, kills, collisions, buffs, received
// entities). Every role start makes one. It sends the hits and contacts this peer decided, fits
// out the karts other peers spawned and applies the other peers' events to its own copies.
class NetworkGameplayManager {
public:
    using Kart = TarnwellKartPhysics::Kart;

    // Takes the kart and gameplay services and follows the network service's received entities.
    explicit NetworkGameplayManager(NetworkManager& network);
    ~NetworkGameplayManager();
    NetworkGameplayManager(const NetworkGameplayManager&) = delete;
    NetworkGameplayManager& operator=(const NetworkGameplayManager&) = delete;
    void Dispose();
    bool Disposed() const { return _disposed; }

    // An entity another peer created arrived here: a kart goes to SetupKart and a projectile to
    // SetupProjectile, each with its attach token; anything else is left alone.
    void OnEntityReceived(Net::NetworkEntity& entity);
    // Fits another peer's kart out from its attach token and adds it to the kart list once. A
    // token naming no kart of the game leaves the kart as it came (an error); an unknown skin id
    // takes the kart's first skin.
    void SetupKart(Kart* kart, const ClientProtocolToken* token);
    // Binds another peer's projectile to the kart its token names (a warning when no kart here
    // has that id); a mine dispenser's shot counts for its player's mine quest on the match server.
    void SetupProjectile(SpawnedProjectile* projectile, const ProjectileProtocolToken* token);

    // Ties the handler to one runtime: events another runtime delivers are not this handler's
    // (several peers in one process share the network service). None: every event.
    void UseRuntime(INetworkRuntime* runtime) { _runtime = runtime; }

    // Another peer's hit: applied to this peer's copy of the target, with its effect and sounds.
    // A target or dealer that names no kart here is none: no target, no hit.
    void OnDamageEventHandler(const DamageEvent& evnt);
    // The host's kill, registered on every kart's statistics; none without the killer's kart.
    void OnKillEventHandler(const KillEvent& evnt);
    // Another peer's contact, for the kart's collision sound.
    void OnCollisionEventHandler(const CollisionEvent& evnt);
    // Another peer's buff, rebuilt on this peer's copy of the target: a synced buff of the round's
    // registry by its id, otherwise the stat buff of the catalogue item of that kind and id, with
    // the one-stack replacement and the refresh of a running buff. Failures are logged and the
    // event dropped; nothing is sent back.
    void OnBuffEventHandler(const BuffEvent& evnt);
    // Seconds an impact effect stays before it is destroyed.
    static constexpr float ImpactVFXLifetime = 5.0f;
    // The impact effect of a projectile type at the kart: the template of the first power-up
    // effect row of that type, turned at random about the up axis, gone after 5 s. Nothing for a
    // type without a row or template, and nothing on the match server.
    void SpawnProjectileImpactVFX(PowerupType type, Kart* target);
    // The kart of that network id in the kart list; none when no kart has it.
    Kart* FindKart(std::uint64_t networkId) const;

    // The running network service's in-match handler; none without the service or outside a
    // session.
    static NetworkGameplayManager* Current();

    // A hit this peer decided and already applied to its copy of `target`: a DamageEvent with
    // the parameters' amount, flags, projectile type and reason, the dealer's entity when there is
    // a dealer and the target's when there is a target. Every caller sends it to the others,
    // reliable and ordered.
    void SendDamageEvent(Kart* target, const DamageParameters& parameters, EventTargets targets = EventTargets::Others,
                         EventReliability reliability = EventReliability::ReliableOrdered);
    // The host's word on a kill: a KillEvent to everyone (this peer included) with both karts'
    // entities, the reason and the kill-event list.
    void SendKillEvent(const KartKillEventsParam& kill);
    // A contact the kart reported, for the other peers' sounds: `type` another kart or an
    // obstacle, `relativeVelocityMagnitude` the contact's |v| rounded. Posted whether or not a
    // handler exists; nothing without a running runtime.
    static void SendCollisionEvent(const Kart& source, CollisionType type, int relativeVelocityMagnitude);

private:
    bool IsMine() const;

    NetworkManager& _network;
    INetworkRuntime* _runtime = nullptr;
    Engine::EventToken _damageToken = 0;
    Engine::EventToken _killToken = 0;
    Engine::EventToken _collisionToken = 0;
    Engine::EventToken _buffToken = 0;
    // The catalogue, looked up at the first buff event and kept.
    Engine::Ref<TarnwellKartPhysics::ItemManager> _itemManager;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _entityReceivedToken = 0;
    bool _disposed = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
