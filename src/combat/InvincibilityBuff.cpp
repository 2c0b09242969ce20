/*
 * Runs an invincibility buff from its shell effect and looped sound to its clean-up. Apply starts
 * two timers, one for the closing animation and one that calls Dispose, which undoes the effects
 * and then runs the callback. Both timers hold weak pointers, so a shared_ptr must own the buff
 * before Apply is called; without one they would find nothing and the buff would not expire.
 */
#include "combat/InvincibilityBuff.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "karts/Kart.h"
#include "karts/KartEffectsController.h"

namespace Marvane {

InvincibilityBuff::InvincibilityBuff(float duration, bool afterStation) : afterWZStation(afterStation), _duration(duration) {}

InvincibilityBuff::~InvincibilityBuff() {
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    _effectSoonExpiredSequence = Utilities::KillSequence(_effectSoonExpiredSequence);
}

void InvincibilityBuff::Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) {
    _target = target;
    _onDisposeAction = std::move(onDisposeAction);
    std::weak_ptr<InvincibilityBuff> weak = weak_from_this();
    _effectSoonExpiredSequence = Utilities::KillSequence(_effectSoonExpiredSequence);
    // A duration of 5 s triggers the closing animation after 3.5 s; at 1.5 s or less the delay is
    // clamped to 0.
    _effectSoonExpiredSequence = Utilities::DoActionDelayed(
        [weak] {
            auto self = weak.lock();
            if (!self || self->_target == nullptr) return;
            if (KartEffectsController* effects = self->_target->EffectsController.get())
                if (Engine::Animator* shell = effects->invincibility.Get()) shell->SetTrigger("End");
        },
        std::max(_duration - END_WARNING, 0.0f));
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    _effectExpiredSequence = Utilities::DoActionDelayed(
        [weak] {
            if (auto self = weak.lock()) self->Dispose();
        },
        std::max(_duration, 0.0f));
    if (_target == nullptr) return;
    if (KartEffectsController* effects = _target->EffectsController.get()) effects->SetInvincibilityState(true);
    if (_target->IsMyVehicle)
        if (auto* sounds = OptionalService<SoundManager>()) {
            auto parameters = std::make_shared<SoundParameters>();
            parameters->Loop = true;
            // The sound loops, so its handle is kept for Dispose to fade it out.
            _sound = sounds->PlaySound(SoundType::InvincibilityUsed, _target, parameters);
        }
}

void InvincibilityBuff::Dispose() {
    // Removing the buff from the kart's list below can drop the last shared reference; this one
    // keeps the object alive until the function returns.
    auto keep = weak_from_this().lock();
    if (_sound) _sound->Dispose(0.5f);
    _sound = nullptr;
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    _effectSoonExpiredSequence = Utilities::KillSequence(_effectSoonExpiredSequence);
    // A second call stops here, since the first one cleared the target. The callback therefore
    // runs at most once per Apply, even if it calls Dispose itself.
    if (_target == nullptr) return;
    TarnwellKartPhysics::Kart* target = _target;
    if (KartEffectsController* effects = target->EffectsController.get()) effects->SetInvincibilityState(false);
    target->Buffs.Remove(this);
    auto callback = std::move(_onDisposeAction);
    _onDisposeAction = nullptr;
    _target = nullptr;
    if (callback) callback();
}

}  // namespace Marvane
