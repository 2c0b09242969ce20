#pragma once

#include <vector>

#include "app/Enumerators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Engine {
class Animator;
}

namespace Marvane::Contexts {

// Plays the driver's emotes by trigger name: one move on request, or the idle loop of four
// moves drawn from the pool, each followed by Idle, 2 s apart, repeated while the driver shows.
class DriverAnimator : public Engine::Component {
public:
    // The move to play; the editor's value plays first.
    Enumerators::DriverMove animTrigger = Enumerators::DriverMove::Idle;
    std::vector<Enumerators::DriverMove> _defaultLoopAnimations = {
        Enumerators::DriverMove::Cheer, Enumerators::DriverMove::HeyYou, Enumerators::DriverMove::Punching,
        Enumerators::DriverMove::Cry};
    // Seconds between the steps of the idle loop.
    static constexpr float LoopStep = 2;

    const std::vector<Enumerators::DriverMove>& RandomAnimations() const { return _randomAnimations; }
    bool IsLooping() const { return _loop.IsRunning(); }

    // Fires the trigger named after `animTrigger`; nothing without an animator.
    void Play();
    // Ends the idle loop, then plays `move`.
    void SetAnimation(Enumerators::DriverMove move);
    // Plays `move`, leaving the idle loop running.
    void SetAnimationInternal(Enumerators::DriverMove move);
    // Draws a new loop (moves may repeat) and starts it.
    void StartLoopAnimations();
    void StopLoopAnimations();

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Routine LoopAnimations();

    std::vector<Enumerators::DriverMove> _randomAnimations;
    Engine::Animator* _animator = nullptr;
    Engine::RoutineHandle _loop;
};

}  // namespace Marvane::Contexts
