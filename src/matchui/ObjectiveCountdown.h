#pragma once

#include <memory>

#include "matchui/Countdown.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace Marvane {

class GameplayManager;
class ObjectivesController;
class SoundManager;
class SoundSource;
struct Objective;

// The objective's time left on the HUD. Below `changeViewTime` on a reach objective whose zone the
// player has not reached, it turns to the warning colour and loops the running-out sound. It
// registers with the round's objectives, which pause it with the tutorial's messages.
class ObjectiveCountdown : public Countdown {
public:
    // Seconds: the warning threshold.
    float changeViewTime = 15.0f;
    Engine::Color normalClr = Engine::Color::White();
    Engine::Color badClr = Engine::Color::Red();

    // While set, the kart health plays no out-of-zone damage sound. Nothing in the match sets it.
    bool IsRaceFinishing() const { return _isRaceFinishing; }
    void SetIsRaceFinishing(bool value) { _isRaceFinishing = value; }
    // The running-out sound is playing.
    bool IsTimeRunningOut() const { return _timeRunningOutSound != nullptr; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Register();
    void Unregister();
    void OnObjectiveStatusChanged(Objective& objective);
    void StopTimeRunningOutSound();
    void TweenColor(Engine::Color to);

    bool _isRaceFinishing = false;
    std::shared_ptr<SoundSource> _timeRunningOutSound;
    Tweening::TweenHandle _colorTween;
    GameplayManager* _gameplayManager = nullptr;
    SoundManager* _soundManager = nullptr;
    ObjectivesController* _objectives = nullptr;
    Engine::EventToken _roundStartedToken = 0;
    Engine::EventToken _roundFinishedToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
