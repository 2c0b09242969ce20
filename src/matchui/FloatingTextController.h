#pragma once

#include "app/MonoSingleton.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine {
class RectTransform;
}

namespace Feedback {
class EffectSet;
}

namespace Marvane {

struct DamageParameters;
class GameplayManager;

// The floating damage numbers of the HUD: the damage the shown kart takes, and the damage the own
// or shown kart deals to others, each played as an effect set whose intensity is the damage.
class FloatingTextController : public Misc::MonoSingleton<FloatingTextController> {
public:
    static constexpr int MIN_DAMAGE_FOR_RAM_ICON = 20;
    // Seconds a shown number keeps the next ones spread.
    static constexpr float TEXT_SPREAD_TIMEOUT = 1;

    // Template: the two target sets are required, the self ones may be absent.
    Feedback::EffectSet* _targetDamageFeedback = nullptr;
    Feedback::EffectSet* _targetCritDamageFeedback = nullptr;
    Feedback::EffectSet* _selfDamageFeedback = nullptr;
    Feedback::EffectSet* _selfDamageRamFeedback = nullptr;
    Feedback::EffectSet* _zoneDamageFeedback = nullptr;
    Engine::RectTransform* _targetDamageAnchor = nullptr;
    Engine::RectTransform* _selfDamageAnchor = nullptr;

    // True for TEXT_SPREAD_TIMEOUT after each shown number.
    bool SpreadText() const { return _spreadText; }
    void CancelSpread() { _spreadText = false; }

    // `isMyVehicle`: the damage hit the shown kart; else the own or shown kart dealt it.
    void ShowDamage(int damage, const DamageParameters& parameters, bool isMyVehicle);
    // The match's floating-number pools go under the HUD, stretched over it.
    void OnRoundStarted();

    void OnDestroy() override;
#ifdef MARVANE_DEV_TOOLS
    // The test number on the numeric keypad's 0.
    void Update() override;
    bool WantsUpdate() const override { return true; }
#else
    bool WantsUpdate() const override { return false; }
#endif

protected:
    FloatingTextController* GetInstance() override { return this; }
    void AwakeImpl() override;

private:
    static Engine::RectTransform* RectOf(Feedback::EffectSet* set);

    Engine::RectTransform* _targetRect = nullptr;
    Engine::RectTransform* _targetCritRect = nullptr;
    Engine::RectTransform* _selfRect = nullptr;
    Engine::RectTransform* _selfRamRect = nullptr;
    bool _spreadText = false;
    Tweening::SequenceHandle _spreadTimer;
    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _roundToken = 0;
};

// On a pooled floating number: a number shown while others are still up moves off by a random
// spread, so several hits at once stay readable.
class FloatingTextOffset : public Engine::Component {
public:
    float spreadRadius = 3;
    float spreadSpacing = 1;

    void OnEnable() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
