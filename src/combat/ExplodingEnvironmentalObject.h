#pragma once

#include "app/sound/SoundSettings.h"
#include "combat/EnvironmentalObject.h"
#include "combat/IEnvironmentDamagableObjectVisitor.h"
#include "platform/engine/Event.h"
#include "platform/physics/LayerMask.h"

namespace Marvane {

// An explosive map prop (a barrel, a gas tank) that breaks once and hurts every kart in its
// blast. Each kart's damage is applied by the peer that owns that kart.
class ExplodingEnvironmentalObject : public EnvironmentalObject {
public:
    // Raised when any explosive is enabled, disabled, or breaks (the world registry listens).
    static Engine::Event<ExplodingEnvironmentalObject*>& OnEnabled();
    static Engine::Event<ExplodingEnvironmentalObject*>& OnDisabled();
    static Engine::Event<ExplodingEnvironmentalObject*>& OnActivated();

    // Blast radius, metres.
    float _radius = 5.0f;
    // Damage dealt to each kart hit, health points.
    int _damage = 0;
    // Layers searched for what the blast hurts.
    Engine::LayerMask _impactMask = Engine::LayerMask(~0);
    SoundType _destroyingSound = SoundType::DestroyingOrganic;

    int GetDamage() const { return _damage; }
    SoundType GetSound() const { return _destroyingSound; }
    bool IsExploded() const { return _isExploded; }
    // Hands this prop to what its blast hurts.
    void Accept(IEnvironmentDamagableObjectVisitor& visitor) { visitor.Visit(*this); }

    // Breaks as any prop does, then leaves the registry's list of live explosives.
    void ProcessDestructibleObject(IEnvironmentObjectDestructor* objDestructor, bool addToStatistics) override;

    void OnEnable() override;
    void OnDisable() override;
    // The first destructor to touch it sets it off; every collider on the impact layers within the
    // radius is visited once (a kart with two such colliders is visited twice).
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    bool _isExploded = false;
};

}  // namespace Marvane
