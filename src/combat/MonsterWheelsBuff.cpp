/*
 * Runs the life of the monster wheels effect on one kart. Apply starts the growth, the inner stat
 * buff, the visual effect, the sound and a timer; Dispose, called by that timer or from outside,
 * undoes them and tells the owner. Both scalings go through ScaleCrt, a coroutine that advances
 * once per frame. The target pointer doubles as the running flag: it is set in Apply and cleared
 * in Dispose.
 */
#include "combat/MonsterWheelsBuff.h"

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "combat/BuffController.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "karts/KartCameraManager.h"
#include "karts/KartEffectsController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Marvane {

MonsterWheelsBuff::MonsterWheelsBuff(float carScale, const Marvane::BuffSettings& buffSettings)
    : _carScale(carScale), _buffSettings(buffSettings) {}

MonsterWheelsBuff::~MonsterWheelsBuff() { _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence); }

// The arguments are taken by value because the coroutine outlives the call that starts it.
Engine::Routine MonsterWheelsBuff::ScaleCrt(Engine::Ref<Engine::Transform> transform, Engine::Vector3 scale, float duration) {
    if (!transform) {
        Engine::Debug::LogWarning("Target transform is null!!! Scale vector: " + scale.ToString());
        co_return;
    }
    // Starting from the current scale lets the shrinking begin wherever an unfinished growth
    // stopped. From 1 to 2 over one second, the scale is 1.5 at half time.
    const Engine::Vector3 from = transform->localScale();
    float elapsed = 0;
    while (elapsed < duration) {
        // Looked up anew each frame, as the kart may be destroyed while the routine waits.
        Engine::Transform* target = transform.Get();
        if (target == nullptr) {
            Engine::Debug::LogWarning("Target transform is null!!! Scale vector: " + scale.ToString());
            co_return;
        }
        target->SetLocalScale(Engine::Vector3::Lerp(from, scale, Engine::Mathf::Clamp01(elapsed / duration)));
        co_await Engine::NextFrame();
        elapsed += Engine::Time::DeltaTime();
    }
}

void MonsterWheelsBuff::Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) {
    _target = target;
    _onDisposeAction = std::move(onDisposeAction);
    if (_target == nullptr) {
        Engine::Debug::LogWarning("BuffTarget is null!!!");
        return;
    }
    // The timer holds only a weak reference. A shared one would make a cycle, the buff owning the
    // timer and the timer the buff, and keep it alive after removal.
    std::weak_ptr<MonsterWheelsBuff> weak = weak_from_this();
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    _effectExpiredSequence = Utilities::DoActionDelayed(
        [weak] {
            if (auto self = weak.lock()) self->Dispose();
        },
        std::max(_buffSettings.effectDuration, 0.0f));
    _scaleUpRoutine = Utilities::StartCoroutine(
        ScaleCrt(Engine::Ref<Engine::Transform>(_target->transform()), Engine::Vector3::One() * _carScale, SCALE_TIME));

    // A running buff with the same id that does not stack is ended first, so its modifiers are not
    // counted twice. Stacking ones stay.
    if (StatModifierBuff* running = _target->Buffs.GetStatModifier(_buffSettings.buffId))
        if (running->Settings().maxStacks <= 1) running->Dispose();
    auto stat = std::make_shared<StatModifierBuff>(_buffSettings);
    _target->Buffs.Add(stat);
    _statModifierBuff = stat;
    stat->Apply(_target, nullptr);

    if (KartEffectsController* effects = _target->EffectsController.get()) effects->SetMonsterWheelsState(true);
    if (_target->IsMyVehicle)
        if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance())
            camera->RecalculateCameraOffset(false);
    // The loop plays only for the local player's kart and lasts until Dispose fades it out.
    if (_target->IsMyVehicle)
        if (auto* sounds = OptionalService<SoundManager>()) {
            auto parameters = std::make_shared<SoundParameters>();
            parameters->Loop = true;
            _sound = sounds->PlaySound(SoundType::MonsterWheelsUsed, _target, parameters);
        }
}

void MonsterWheelsBuff::Dispose() {
    // Removing the buff from the kart below may drop the last owner; this reference keeps the
    // object alive until the method ends.
    auto keep = weak_from_this().lock();
    if (_sound) _sound->Dispose(1.0f);
    _sound = nullptr;
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    // Moving the pointer out empties the member first, so a nested Dispose cannot end the inner
    // buff twice.
    if (auto inner = std::move(_statModifierBuff)) inner->Dispose();
    if (_target != nullptr) {
        TarnwellKartPhysics::Kart* target = _target;
        _scaleDownRoutine = Utilities::StartCoroutine(
            ScaleCrt(Engine::Ref<Engine::Transform>(target->transform()), Engine::Vector3::One(), SCALE_TIME));
        target->Buffs.Remove(this);
        if (KartEffectsController* effects = target->EffectsController.get()) effects->SetMonsterWheelsState(false);
        // The callback is taken out and the target cleared before it is called, so if it disposes
        // this buff again, it is not called a second time.
        auto callback = std::move(_onDisposeAction);
        _onDisposeAction = nullptr;
        _target = nullptr;
        if (callback) callback();
    } else {
        _scaleDownRoutine = Utilities::KillCoroutine(_scaleDownRoutine);
    }
    // If the buff ends within its first second the growth is still running, and it would fight the
    // shrinking over the same scale.
    _scaleUpRoutine = Utilities::KillCoroutine(_scaleUpRoutine);
}

}  // namespace Marvane
