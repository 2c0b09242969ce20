#pragma once

#include <functional>
#include <memory>

#include "combat/Buff.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Transform;
}

namespace Marvane {

class SoundSource;

// Bigger wheels: the kart grows to a scale and carries a stat buff of the same settings, which
// the HUD shows with its countdown.
class MonsterWheelsBuff : public IBuff, public std::enable_shared_from_this<MonsterWheelsBuff> {
public:
    // Seconds the kart takes to grow or to shrink back.
    static constexpr float SCALE_TIME = 1.0f;

    // `carScale` is the factor on all three axes.
    MonsterWheelsBuff(float carScale, const Marvane::BuffSettings& buffSettings);
    ~MonsterWheelsBuff() override;

    Marvane::BuffType BuffType() const override { return Marvane::BuffType::Positive; }
    TarnwellKartPhysics::Kart* BuffTarget() const override { return _target; }
    const std::function<void()>& OnDisposeAction() const override { return _onDisposeAction; }
    void Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) override;
    void Dispose() override;

    float CarScale() const { return _carScale; }
    const Marvane::BuffSettings& Settings() const { return _buffSettings; }
    // The inner stat buff; none before Apply and after Dispose.
    IBuff* StatModifier() const { return _statModifierBuff.get(); }

    // Moves the transform's local scale linearly to `scale` over `duration` seconds of game time;
    // it stops at the last frame before the duration is reached.
    static Engine::Routine ScaleCrt(Engine::Ref<Engine::Transform> transform, Engine::Vector3 scale, float duration);

private:
    TarnwellKartPhysics::Kart* _target = nullptr;
    std::function<void()> _onDisposeAction;
    float _carScale;
    std::shared_ptr<SoundSource> _sound;
    Tweening::SequenceHandle _effectExpiredSequence;
    Engine::RoutineHandle _scaleUpRoutine;
    Engine::RoutineHandle _scaleDownRoutine;
    Marvane::BuffSettings _buffSettings;
    std::shared_ptr<IBuff> _statModifierBuff;
};

}  // namespace Marvane
