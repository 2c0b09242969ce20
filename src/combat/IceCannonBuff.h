#pragma once

#include <functional>
#include <memory>
#include <string>

#include "combat/Buff.h"
#include "combat/IceCannonSettings.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Animator;
}

namespace Marvane {

class IceCannonTrail;
class SoundSource;

// The ice cannon's beam on the shooting kart: for at most `maximumDuration` seconds an ice trail
// follows the kart. Every peer runs one (the others rebuild it from the buff event), so every
// peer shows the trail; only the shooter's owner deals its damage and lays its freeze areas.
class IceCannonBuff : public IBuff, public ISyncedBuff, public std::enable_shared_from_this<IceCannonBuff> {
public:
    static constexpr const char* BUFF_ID = "IceCannonWeaponBuff";

    explicit IceCannonBuff(IceCannonSettings settings);
    ~IceCannonBuff() override;

    Marvane::BuffType BuffType() const override { return Marvane::BuffType::Positive; }
    TarnwellKartPhysics::Kart* BuffTarget() const override { return _buffTarget; }
    const std::function<void()>& OnDisposeAction() const override { return _onDisposeAction; }
    std::string BuffId() const override { return BUFF_ID; }
    Marvane::PowerupType PowerupType() const { return Marvane::PowerupType::IceCannon; }

    // Starts the beam: the trail, the model's "Active" animation, the smoke out, the own kart's
    // looping shot sound and the expiry timer.
    void Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) override;
    // Ends the beam: the sound fades over 0.3 s, "Active" goes false, the trail stops following
    // (it fades and goes by itself) and the kart's controller lets the buff go. Runs once.
    void Dispose() override;
    // On the registered instance: a fresh beam on `target` from the catalogue's ice cannon.
    void ApplyTo(TarnwellKartPhysics::Kart* target, TarnwellKartPhysics::Kart* source) override;

    IceCannonTrail* Trail() const { return _trail.Get(); }
    const IceCannonSettings& Settings() const { return _settings; }

private:
    TarnwellKartPhysics::Kart* _buffTarget = nullptr;
    std::function<void()> _onDisposeAction;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<IceCannonTrail> _trail;
    Tweening::SequenceHandle _sequence;
    std::shared_ptr<SoundSource> _sound;
    std::string _trailTemplate;
    IceCannonSettings _settings;
    Engine::EventToken _stoppedToken = 0;
};

}  // namespace Marvane
