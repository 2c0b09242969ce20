/*
 * Adds a blast to a breakable prop: the first trigger contact with a destructor breaks it, then
 * visits the damageable objects within _radius. Static events announce when such props are
 * enabled, disabled and activated, so listeners need no reference to a particular prop.
 */
#include "combat/ExplodingEnvironmentalObject.h"

#include <unordered_set>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace Marvane {

// A function-local static gives one event shared by all instances, created at first use.
Engine::Event<ExplodingEnvironmentalObject*>& ExplodingEnvironmentalObject::OnEnabled() {
    static Engine::Event<ExplodingEnvironmentalObject*> event;
    return event;
}

Engine::Event<ExplodingEnvironmentalObject*>& ExplodingEnvironmentalObject::OnDisabled() {
    static Engine::Event<ExplodingEnvironmentalObject*> event;
    return event;
}

Engine::Event<ExplodingEnvironmentalObject*>& ExplodingEnvironmentalObject::OnActivated() {
    static Engine::Event<ExplodingEnvironmentalObject*> event;
    return event;
}

void ExplodingEnvironmentalObject::OnEnable() { OnEnabled().Raise(this); }

void ExplodingEnvironmentalObject::OnDisable() { OnDisabled().Raise(this); }

void ExplodingEnvironmentalObject::ProcessDestructibleObject(IEnvironmentObjectDestructor* objDestructor,
                                                             bool addToStatistics) {
    EnvironmentalObject::ProcessDestructibleObject(objDestructor, addToStatistics);
    // Raised after the base call, so listeners already see IsBroken return true.
    OnActivated().Raise(this);
}

void ExplodingEnvironmentalObject::OnTriggerEnter(Engine::Collider& other) {
    if (_isExploded) return;
    IEnvironmentObjectDestructor* destructor = FindDestructor(other);
    if (destructor == nullptr) return;
    // Set only once a destructor is found, so contact with other colliders does not use up the
    // explosion.
    _isExploded = true;
    ProcessDestructibleObject(destructor, true);
    const Engine::Vector3 centre = transform()->position();
    for (Engine::Collider* victim : Engine::Physics::OverlapSphere(centre, _radius, _impactMask)) {
        if (victim == nullptr) continue;
        // Climbs from the hit collider and stops at the nearest visitor, so visitors further up
        // the hierarchy are not reached through this collider.
        for (const Engine::Transform* at = victim->transform(); at != nullptr; at = at->parent()) {
            if (auto* receiver = at->gameObject()->GetComponent<IEnvironmentDamagableObjectVisitor>()) {
                Accept(*receiver);
                break;
            }
        }
    }
}

}  // namespace Marvane
