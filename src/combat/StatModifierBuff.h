#pragma once

#include <functional>
#include <memory>

#include "combat/Buff.h"
#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"

namespace Marvane {

// A timed change of kart stats, built from its own clone of a settings record.
class StatModifierBuff : public IBuff, public std::enable_shared_from_this<StatModifierBuff> {
public:
    explicit StatModifierBuff(const Marvane::BuffSettings& settings);
    ~StatModifierBuff() override;

    Engine::Event<float> OnDurationUpdated;

    Marvane::BuffType BuffType() const override { return Marvane::BuffType::Negative; }
    TarnwellKartPhysics::Kart* BuffTarget() const override { return _target; }
    const std::function<void()>& OnDisposeAction() const override { return _onDisposeAction; }
    void Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) override;
    void Dispose() override;

    const Marvane::BuffSettings& Settings() const { return _settings; }
    // Restarts the expiry timer (0 or less ends the buff at the next update) and tells the HUD.
    void UpdateEffectDuration(float duration);
    // Seconds left on the expiry timer; -1 without one.
    float GetExpirationTime() const;
    void UpdateVehicleStats();
    void UpdateSpecificStat(VehicleStat stat);

private:
    void StartTimer(float duration);

    Marvane::BuffSettings _settings;
    TarnwellKartPhysics::Kart* _target = nullptr;
    std::function<void()> _onDisposeAction;
    Tweening::SequenceHandle _effectExpiredSequence;
    // Game time at which the running timer fires.
    double _expiresAt = 0;
};

}  // namespace Marvane
