#pragma once

#include <functional>
#include <memory>

#include "combat/Buff.h"
#include "platform/tween/Tween.h"

namespace Marvane {

class SoundSource;

// Hits on the kart are ignored while it lasts. Given by the invincibility booster and on leaving
// a branded station.
class InvincibilityBuff : public IBuff, public std::enable_shared_from_this<InvincibilityBuff> {
public:
    // Seconds before the end at which the shell plays its closing animation.
    static constexpr float END_WARNING = 1.5f;

    // `duration` in seconds; `afterWZStation` marks the one given on leaving a station.
    InvincibilityBuff(float duration, bool afterWZStation);
    ~InvincibilityBuff() override;

    // Created on leaving a station: ignored hits are reported as the station's.
    bool afterWZStation = false;

    Marvane::BuffType BuffType() const override { return Marvane::BuffType::Positive; }
    TarnwellKartPhysics::Kart* BuffTarget() const override { return _target; }
    const std::function<void()>& OnDisposeAction() const override { return _onDisposeAction; }
    void Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) override;
    void Dispose() override;

    float Duration() const { return _duration; }

private:
    TarnwellKartPhysics::Kart* _target = nullptr;
    std::function<void()> _onDisposeAction;
    float _duration;
    std::shared_ptr<SoundSource> _sound;
    Tweening::SequenceHandle _effectExpiredSequence;
    Tweening::SequenceHandle _effectSoonExpiredSequence;
};

}  // namespace Marvane
