#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {

class Countdown;
class DeathController;
class GameplayManager;
class KartManager;
class ObjectivesController;
class SoundSource;
struct Objective;

// The last seconds of the last objective, one number per beat of the count set with the
// countdown sound looping, then the finish word; the last player standing jumps straight to the
// winner (or finish) word from any state. Off in the tutorial match.
class RaceFinishCountdown : public Engine::Component {
public:
    // The final word's text; none is allowed.
    Engine::UI::Text* _finalMessageText = nullptr;
    // Numbers counted: the count starts when this many seconds (and one more) are left.
    int _seconds = 10;
    // The number's text; its own object's when not set.
    Engine::UI::Text* _text = nullptr;

    // The count or its final word has begun.
    bool IsCounting() const { return _routine.IsRunning(); }
    bool IsSoundPlaying() const { return _sound != nullptr; }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Subscribe();
    void OnObjectiveStarted(Objective& objective);
    void OnObjectiveCountdownChanged(int seconds);
    void OnLastPlayerDied();
    void StartFinish(int seconds);
    Engine::Routine FinishRoutine(int seconds);
    void ShowFinalMessage(const std::string& key);
    void ReleaseSound();
    void UnsubscribeObjectives();
    void UnsubscribeCountdown();
    void UnsubscribeDeaths();

    GameplayManager* _gameplayManager = nullptr;
    KartManager* _kartManager = nullptr;
    // The controllers subscribed to; each is told only while it is still the match's own.
    ObjectivesController* _objectives = nullptr;
    DeathController* _deathController = nullptr;
    Engine::Ref<Countdown> _objectiveCountdown;
    std::shared_ptr<SoundSource> _sound;
    Engine::RoutineHandle _routine;
    Engine::EventToken _roundStartedToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
