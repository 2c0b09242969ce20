#pragma once

#include <string>
#include <vector>

#include "combat/IceCannonSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace Engine {
class TrailRenderer;
class Transform;
}  // namespace Engine

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class CalendarEventsManager;
class IceCannonTriggerArea;

// The ice a beam lays on the ground behind its kart. It follows the kart's back slot for at most
// `maximumDuration` seconds; on the peer that owns a player's own kart or a bot it also hurts
// the karts in a sphere behind the kart and tiles the path with freeze areas. Once it stops
// following, its visible points fade over `iceLifetime` and the object goes.
class IceCannonTrail : public Engine::Component {
public:
    Engine::Event<> OnStopped;

    // What counts as ground for placing the trail, and what the damage sphere hits.
    int groundMask = 1;
    int damageMask = 1 << 8;
    // The ground probe starts this far along the back slot's forward direction (2 m behind).
    float zOffset = -2;
    // Height of the trail above the ground hit.
    float yOffset = 0.1f;
    // The freeze-area template, and the local scale that template gives its area: z is the
    // area's length along the path.
    std::string triggerAreaTemplate;
    Engine::Vector3 triggerAreaScale = Engine::Vector3::One();

    static constexpr int MAX_RAY_DISTANCE = 20;
    // A jump of the trail by more than this in one update (the kart was moved) stops it, m.
    static constexpr float TRAIL_THRESHOLD_DISTANCE = 10;

    ~IceCannonTrail() override;

    void Init(const IceCannonSettings& settings);
    // Follows `kart` (credited with the damage) or, with none, stops following.
    void SetTarget(TarnwellKartPhysics::Kart* kart);
    const IceCannonConfigurableSettings& Configurable() const { return _settings.configurable; }

    void Update() override;
    void OnDestroy() override;

    void StopFollowing();
    void UpdatePosition();
    void CheckAndSpawnTrigger(Engine::Vector3 previousPosition);
    void DealDamage();
    void DealTrailDamageTo(TarnwellKartPhysics::Kart* kart);
    // One hit on `kart` unless it is the followed kart or was hit less than `interval` ago.
    void Damage(TarnwellKartPhysics::Kart* kart, int damage, float interval);

    TarnwellKartPhysics::Kart* Target() const { return _target.Get(); }
    bool CanDamage() const { return _canDamage; }
    // The freeze areas this trail laid that still exist.
    std::vector<IceCannonTriggerArea*> Areas() const;

private:
    bool IsDamageTarget(const TarnwellKartPhysics::Kart* kart) const;

    std::vector<Engine::Ref<TarnwellKartPhysics::Kart>> _damageTargets;
    std::vector<Tweening::SequenceHandle> _damageSequences;
    std::vector<Engine::RaycastHit> _targets;
    Engine::Ref<Engine::TrailRenderer> _renderer;
    Engine::Ref<TarnwellKartPhysics::Kart> _target;
    Engine::Ref<TarnwellKartPhysics::Kart> _owner;
    Engine::Ref<Engine::Transform> _backSlot;
    IceCannonSettings _settings;
    float _lifetime = 0;
    float _duration = 0;
    float _triggerSpawnDistance = 0;
    bool _initialized = false;
    float _triggerLength = 1;
    bool _canDamage = false;
    Engine::Vector3 _prevPosition{};
    CalendarEventsManager* _eventsManager = nullptr;
    std::vector<Engine::Ref<IceCannonTriggerArea>> _areas;
    Tweening::SequenceHandle _destroySequence;
};

}  // namespace Marvane
