#pragma once

#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"

namespace Marvane {

// A pickup on the map: the kind it gives and whether it can be taken now. A fresh or dropped
// pickup is set up before it can be taken; a weapon dropped on death also expires.
class ItemGiver : public Engine::Component {
public:
    // Seconds the pickup takes to shrink away when its countdown ends.
    static constexpr float ShrinkDuration = 0.3f;

    // The weapon or booster kind the pickup gives.
    PowerupType powerupType = PowerupType::None;

    bool CanBeGiven() const { return _canBeGiven; }
    // Givable or not from now on; a pending set-up is cancelled.
    void SetReadyState(bool ready);
    // Not givable now, givable again after `setupTime` seconds (a pending set-up is cancelled).
    void StartSetupSequence(float setupTime);
    // After `time` seconds the pickup shrinks to nothing and is switched off.
    void SetCountdown(float time);
    // Seconds until the countdown ends; negative when none runs.
    float CountdownLeft() const;

    // The givable flag changed (the new value).
    Engine::Event<bool> OnCanBeGivenChanged;

    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void SetCanBeGiven(bool value);

    bool _canBeGiven = true;
    Tweening::SequenceHandle _setup;
    Tweening::SequenceHandle _countdown;
    double _countdownEnd = -1;
};

}  // namespace Marvane
