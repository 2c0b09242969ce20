/*
 * Applies a timed stat change to a kart and takes it back. Apply starts the timer and has the kart
 * recompute its stats; expiry or an outside call leads to Dispose, which removes the buff and
 * recomputes again. The buff should already be in the kart's Buffs when Apply runs, as the
 * recalculation goes through that controller.
 */
#include "combat/StatModifierBuff.h"

#include <algorithm>

#include "app/Utilities.h"
#include "combat/BuffController.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "platform/engine/Time.h"

namespace Marvane {

StatModifierBuff::StatModifierBuff(const Marvane::BuffSettings& settings) : _settings(settings.Clone()) {}

StatModifierBuff::~StatModifierBuff() { _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence); }

void StatModifierBuff::StartTimer(float duration) {
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    // A weak reference, so the pending timer does not keep a dropped buff alive.
    std::weak_ptr<StatModifierBuff> weak = weak_from_this();
    _effectExpiredSequence = Utilities::DoActionDelayed(
        [weak] {
            if (auto self = weak.lock()) self->Dispose();
        },
        std::max(duration, 0.0f));
    _expiresAt = Engine::Time::TimeSinceStart() + std::max(duration, 0.0f);
}

void StatModifierBuff::Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) {
    _target = target;
    _onDisposeAction = std::move(onDisposeAction);
    // A duration of zero or less starts no timer, so the buff lasts until Dispose is called.
    if (_settings.effectDuration > 0) StartTimer(_settings.effectDuration);
    if (_target == nullptr) return;
    _target->Buffs.UpdateModifiedStats();
    UpdateVehicleStats();
}

void StatModifierBuff::Dispose() {
    // Remove may drop the last shared reference; this one keeps the members valid until the end of
    // the method.
    auto keep = weak_from_this().lock();
    _effectExpiredSequence = Utilities::KillSequence(_effectExpiredSequence);
    if (_target == nullptr) return;
    TarnwellKartPhysics::Kart* target = _target;
    target->Buffs.Remove(this);
    // The controller recomputes after the removal and before the kart's stats are refreshed, or
    // they would still include this buff.
    target->Buffs.UpdateModifiedStats();
    UpdateVehicleStats();
    // The callback is moved out and the target cleared before the call, so a Dispose from inside
    // it returns early and cannot run it twice.
    auto callback = std::move(_onDisposeAction);
    _onDisposeAction = nullptr;
    _target = nullptr;
    if (callback) callback();
}

void StatModifierBuff::UpdateEffectDuration(float duration) {
    StartTimer(duration);
    OnDurationUpdated.Raise(duration);
}

float StatModifierBuff::GetExpirationTime() const {
    if (!_effectExpiredSequence || !_effectExpiredSequence->IsActive()) return -1.0f;
    return static_cast<float>(std::max(0.0, _expiresAt - Engine::Time::TimeSinceStart()));
}

void StatModifierBuff::UpdateVehicleStats() {
    if (_target == nullptr) return;
    // Refreshes just the stats this record touches.
    for (const BuffStatModifier& modifier : _settings.Modifiers()) UpdateSpecificStat(modifier.affectedStat);
    _target->UpdateDebugStats();
}

void StatModifierBuff::UpdateSpecificStat(VehicleStat stat) {
    if (_target == nullptr) return;
    switch (stat) {
    case VehicleStat::Acceleration: _target->UpdateAcceleration(); break;
    case VehicleStat::Damage: _target->UpdateDamage(); break;
    case VehicleStat::Durability: _target->UpdateDurability(); break;
    case VehicleStat::Maneuverability: _target->UpdateManeuverability(); break;
    case VehicleStat::MaximumSpeed: _target->UpdateMaximumSpeed(); break;
    case VehicleStat::Offroad: _target->UpdateOffroad(); break;
    case VehicleStat::MaximumHealth:
        if (_target->Health) {
            // Read before the update, since only a rise in health opens the heal window.
            const int before = _target->Health->CurrentValue();
            _target->Health->UpdateMaximumHealth();
            // A larger maximum rescales the health up on every peer; the host's copy explains the owner's rise.
            if (_target->Health->CurrentValue() > before)
                KartStateGuard::OpenForHostCopy(_target, KartStateGuard::WindowKind::Heal);
        }
        break;
    }
}

}  // namespace Marvane
