#pragma once

#include "app/sound/SoundSettings.h"
#include "combat/IEnvironmentDamagableObjectVisitor.h"
#include "platform/engine/Component.h"

namespace Marvane {

// An explosive map prop (a barrel, a gas tank) that breaks once and hurts every kart in its
// blast. Breaking and the blast search come with the world objects; what a kart reads of it is
// its damage and its sound.
class ExplodingEnvironmentalObject : public Engine::Component {
public:
    // Damage dealt to each kart in the blast, health points (set on the prop's template).
    int _damage = 0;
    SoundType _destroyingSound = SoundType::DestroyingOrganic;

    int GetDamage() const { return _damage; }
    SoundType GetSound() const { return _destroyingSound; }
    // Hands this prop to what its blast hurts.
    void Accept(IEnvironmentDamagableObjectVisitor& visitor) { visitor.Visit(*this); }
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
