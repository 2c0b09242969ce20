/*
 * Runs one bloodlust buff from start to end. Apply stores the target, starts the timers and shows
 * the effect; RegisterDamage turns dealt damage into healing; Dispose, called by the timer or from
 * outside, takes everything back. A null _target marks a buff that is not running, and the methods
 * check for it. The buff must be held by a shared_ptr before Apply, because the timers reach it
 * through a weak reference that would otherwise be empty.
 */
#include "combat/BloodlustBuff.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "karts/Kart.h"
#include "karts/KartEffectsController.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Rendering.h"

namespace Marvane {

BloodlustBuff::BloodlustBuff(float duration, float restoreHpMult) : _duration(duration), _restoreHpMult(restoreHpMult) {}

// Stops the timers only; the dispose callback and the removal from the kart's buffs happen in
// Dispose.
BloodlustBuff::~BloodlustBuff() {
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    _effectSoonExpiredSequence = Utilities::KillSequence(_effectSoonExpiredSequence);
}

void BloodlustBuff::Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) {
    _target = target;
    _onDisposeAction = std::move(onDisposeAction);
    std::weak_ptr<BloodlustBuff> weak = weak_from_this();
    // A negative duration counts as zero for the timers, while the effects controller receives the
    // unclamped value.
    const float duration = std::max(_duration, 0.0f);
    _effectSoonExpiredSequence = Utilities::KillSequence(_effectSoonExpiredSequence);
    _effectSoonExpiredSequence = Utilities::DoActionDelayed(
        [weak] {
            auto self = weak.lock();
            if (!self || self->_target == nullptr) return;
            if (KartEffectsController* effects = self->_target->EffectsController.get())
                if (!effects->bloodLustPart.empty()) effects->SetBloodLustState(false, self->_duration);
        },
        duration);
    // Killing the pending timer first keeps a repeated Apply from being ended early by the
    // previous run's expiry.
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    _effectExpiredSequence = Utilities::DoActionDelayed(
        [weak] {
            if (auto self = weak.lock()) self->Dispose();
        },
        duration);
    if (_target == nullptr) return;
    if (KartEffectsController* effects = _target->EffectsController.get()) effects->SetBloodLustState(true, _duration);
    // The sound plays only for the local player's own kart.
    if (_target->IsMyVehicle)
        if (auto* sounds = OptionalService<SoundManager>()) _sound = sounds->PlaySound(SoundType::BloodLustUsed, _target);
}

void BloodlustBuff::RegisterDamage(const DamageParameters& parameters) {
    if (_target == nullptr || !_target->Health) return;
    const int before = _target->Health->CurrentValue();
    // With a share of 0.2, a hit of 30 heals 6.
    _target->Health->Heal(Engine::Mathf::RoundToInt(_restoreHpMult * static_cast<float>(parameters.Damage)));
    // On the host, a client's kart healed here as its owner heals it.
    if (_target->Health->CurrentValue() > before) KartStateGuard::OpenForHostCopy(_target, KartStateGuard::WindowKind::Heal);
}

void BloodlustBuff::Dispose() {
    // Removing the buff from the kart may release the last owning pointer; this local one keeps
    // the object alive until the method returns.
    auto keep = weak_from_this().lock();
    if (_sound) _sound->Dispose();
    _sound = nullptr;
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    _effectSoonExpiredSequence = Utilities::KillSequence(_effectSoonExpiredSequence);
    if (_target == nullptr) return;
    TarnwellKartPhysics::Kart* target = _target;
    if (KartEffectsController* effects = target->EffectsController.get())
        if (!effects->bloodLustPart.empty())
            if (Engine::ParticleSystem* first = effects->bloodLustPart.front().Get()) first->gameObject()->SetActive(false);
    target->Buffs.Remove(this);
    // The callback is moved out and the target cleared before the call, so a Dispose made from
    // inside the callback stops at the null check and cannot run it twice.
    auto callback = std::move(_onDisposeAction);
    _onDisposeAction = nullptr;
    _target = nullptr;
    if (callback) callback();
}

}  // namespace Marvane
