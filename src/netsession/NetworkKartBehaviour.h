#pragma once

#include "netschema/KartState.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/net/EntityBehaviour.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkId.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Engine {
class Transform;
}

namespace Net {
class ClientStateUpdate;
class NetworkEntity;
}  // namespace Net

namespace Marvane {

class DeathController;
class GameplayManager;
class KartManager;
class MatchPlayerBehaviour;

// The component that makes a kart a network entity with the replicated KartState. It binds the
// kart's position to the state, applies the replicated values to the copies other peers drive,
// turns their heading smoothly towards the replicated one, writes the owner's speed in the fixed
// step, lets the host bring a copy's replicated health down to what its own copy took, and binds
// the kart to its match player. The owner's other values go into the state through the kart's
// entity event listener.
class NetworkKartBehaviour : public Net::EntityBehaviour<IKartState> {
public:
    using Kart = TarnwellKartPhysics::Kart;

    // How far a copy's heading turns towards the replicated one each frame.
    static constexpr float ROTATION_LERP_VALUE = 0.2f;

    // Raised with the kart whenever a kart entity has been bound to its match player.
    static inline Engine::Event<Kart*> PlayerChanged;

    // ---- What the kart reads at its set-up ----
    // This peer owns the kart's entity (it simulates the kart); false before the entity attaches.
    bool IsOwner() const;
    // The entity's network id; none before it attaches.
    NetworkId Id() const;
    Net::NetworkEntity* Entity() const { return entity(); }
    // The kart on the same object; none before attach or once it is gone.
    Kart* GetKart() const { return _kart.Get(); }
    // The runtime the entity lives in, while it is attached: what the kart's events go through.
    INetworkRuntime* Runtime() const { return _runtime; }

    // The kart set-up's binding of the kart to the match player its entity's token names.
    void OnPlayerChanged(MatchPlayerBehaviour* player);

    // The owner step's note of the health it wrote into the state. On the owner the replicated
    // Health is its own value coming back; when the kart's health has moved on since the write (a
    // hit that arrived before the callbacks ran) the state is older than the kart, and applying it
    // would undo that hit.
    void OwnerHealthWritten(int value) { _ownerHealthWritten = value; }

    // The heading the copy turns towards: the last replicated rotation (identity before any).
    Engine::Quaternion TargetRotation() const { return _targetRotation; }
    // Seconds between the host's health fixes (the game configuration's, from attach on).
    float HealthCheckInterval() const { return HEALTH_CHECK_INTERVAL; }
    bool HealthFixEnabled() const { return _healthFixEnabled; }
    // The health, slot, active and status callbacks are off: before attach, and after the kart's
    // death, the round's end or the object's destruction.
    bool CallbacksRemoved() const { return _detached; }

    // ---- Runtime callbacks ----
    void Attached() override;
    void Detached() override { _runtime = nullptr; }

    // ---- Engine callbacks ----
    // The copy's heading, then the host's health fix.
    void Update() override;
    // The owner's speed into the state.
    void FixedUpdate() override;
    void OnDestroy() override;

    // The host's check of a client's kart state update: a Health above the host copy's maximum
    // comes down to that maximum, then the host's guard judges the owner's claims.
    static void CheckClientState(Net::ClientStateUpdate& update);

private:
    bool OnProxy() const;
    void RegisterCallbacks(IKartState& state);
    // Once: the round and death subscriptions and the callbacks that would change the kart
    // itself; the heading, engine pitch and speed keep following the state.
    void RemoveCallbacks();
    void CheckHealth();

    void OnRotationChanged();
    void OnHealthChanged();
    void OnWeaponChanged();
    void OnBoosterChanged();
    void OnActiveChanged();
    void OnVehicleStatusChanged();
    void OnVelocityMagnitudeChanged();
    void OnEnginePitchChanged();

    Engine::Ref<Kart> _kart;
    Engine::Ref<Engine::Transform> _rotator;
    Engine::Quaternion _targetRotation = Engine::Quaternion::Identity();
    float HEALTH_CHECK_INTERVAL = 0.3f;
    float _healthCheckInterval = 0;
    bool _healthFixEnabled = true;
    GameplayManager* _gameplayManager = nullptr;
    KartManager* _kartManager = nullptr;
    Marvane::DeathController* _deathController = nullptr;
    Engine::EventToken _roundFinishedToken = 0;
    Engine::EventToken _deathToken = 0;
    bool _detached = true;
    int _ownerHealthWritten = -1;
    INetworkRuntime* _runtime = nullptr;
};

}  // namespace Marvane
