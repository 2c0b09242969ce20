#pragma once

#include <functional>
#include <memory>

#include "combat/Buff.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine {
class ParticleSystem;
}

namespace Marvane {

class WeaponPartsHolder;

// The pizza shield's slices: each absorbs one air-projectile hit, and lost slices come back one
// per regeneration period. It leaves with the pizza-shield weapon.
class PizzaShieldBuff : public IBuff, public std::enable_shared_from_this<PizzaShieldBuff> {
public:
    // `sliceRegenerageTime` in seconds.
    PizzaShieldBuff(int slicesAmount, float sliceRegenerageTime);
    ~PizzaShieldBuff() override;

    // Slices left, 0 to the total.
    int SlicesAmount = 0;
    int TotalSlicesAmount() const { return _totalSlicesAmount; }

    Marvane::BuffType BuffType() const override { return Marvane::BuffType::Positive; }
    TarnwellKartPhysics::Kart* BuffTarget() const override { return _target; }
    const std::function<void()>& OnDisposeAction() const override { return _onDisposeAction; }
    void Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) override;
    void Dispose() override;

    // Spends one slice: false when none is left.
    bool UseCharge();
    // Shows child i of the holder exactly while i is below SlicesAmount; nothing without one.
    void UpdateCharges(WeaponPartsHolder* holder) const;
    void StartRegenerationTimer();

private:
    void OnRegenerated();

    TarnwellKartPhysics::Kart* _target = nullptr;
    std::function<void()> _onDisposeAction;
    int _totalSlicesAmount;
    float _sliceRegenerageTime;
    Engine::Ref<WeaponPartsHolder> _weaponPartsHolder;
    Tweening::SequenceHandle _currentRecharge;
    Engine::Ref<Engine::ParticleSystem> _absorbtionVfx;
};

}  // namespace Marvane
