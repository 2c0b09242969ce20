#pragma once

#include <functional>
#include <memory>

#include "combat/Buff.h"
#include "platform/tween/Tween.h"

namespace Marvane {

class SoundSource;
struct DamageParameters;

// While it lasts every hit the kart deals heals it by a share of the hit's nominal damage.
class BloodlustBuff : public IBuff, public std::enable_shared_from_this<BloodlustBuff> {
public:
    // `duration` in seconds; `restoreHpMult` is the share of a dealt hit that comes back.
    BloodlustBuff(float duration, float restoreHpMult);
    // From the bloodlust booster's settings: the booster's cooldown is also the buff's lifetime.
    template <typename Settings>
    explicit BloodlustBuff(const Settings& settings) : BloodlustBuff(settings.cooldown, settings.restoreHpMult) {}
    ~BloodlustBuff() override;

    Marvane::BuffType BuffType() const override { return Marvane::BuffType::Positive; }
    TarnwellKartPhysics::Kart* BuffTarget() const override { return _target; }
    const std::function<void()>& OnDisposeAction() const override { return _onDisposeAction; }
    void Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) override;
    void Dispose() override;

    float Duration() const { return _duration; }
    float RestoreHpMult() const { return _restoreHpMult; }
    // A hit the kart dealt: heals it by round(share x the hit's nominal damage), before the
    // victim's reductions and remaining health.
    void RegisterDamage(const DamageParameters& parameters);

private:
    TarnwellKartPhysics::Kart* _target = nullptr;
    std::function<void()> _onDisposeAction;
    float _duration;
    float _restoreHpMult;
    std::shared_ptr<SoundSource> _sound;
    Tweening::SequenceHandle _effectExpiredSequence;
    Tweening::SequenceHandle _effectSoonExpiredSequence;
};

}  // namespace Marvane
