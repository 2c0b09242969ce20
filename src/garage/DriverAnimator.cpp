/*
 * Turns driver moves into animator triggers. Both single moves and the coroutine loop end in Play,
 * which fires the trigger for whatever animTrigger holds. A requested move first stops the loop,
 * and so do disabling and destroying the component.
 */
#include "garage/DriverAnimator.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rendering.h"

namespace Marvane::Contexts {

void DriverAnimator::Awake() {
    _animator = GetComponent<Engine::Animator>();
    if (!_animator) _animator = GetComponentInChildren<Engine::Animator>(true);
}

void DriverAnimator::Start() { Play(); }

void DriverAnimator::OnDisable() { StopLoopAnimations(); }

void DriverAnimator::OnDestroy() { StopLoopAnimations(); }

void DriverAnimator::Play() {
    if (_animator) _animator->SetTrigger(std::string(Enumerators::EnumName(animTrigger)));
}

void DriverAnimator::SetAnimation(Enumerators::DriverMove move) {
    StopLoopAnimations();
    SetAnimationInternal(move);
}

void DriverAnimator::SetAnimationInternal(Enumerators::DriverMove move) {
    animTrigger = move;
    Play();
}

void DriverAnimator::StopLoopAnimations() {
    if (_loop.IsRunning()) StopCoroutine(_loop);
    _loop = {};
}

void DriverAnimator::StartLoopAnimations() {
    // The running routine iterates _randomAnimations across its waits, so it has to stop before
    // the vector is cleared and refilled.
    StopLoopAnimations();
    _randomAnimations.clear();
    if (_defaultLoopAnimations.empty()) return;
    const int pool = static_cast<int>(_defaultLoopAnimations.size());
    // Draws with replacement, as many as the pool holds: four defaults give four draws, perhaps
    // Cry twice and no Cheer.
    for (int i = 0; i < pool; ++i) _randomAnimations.push_back(_defaultLoopAnimations[Engine::Random::Range(0, pool)]);
    if (!isActiveAndEnabled()) return;
    _loop = StartCoroutine(LoopAnimations());
}

Engine::Routine DriverAnimator::LoopAnimations() {
    while (gameObject() && gameObject()->activeInHierarchy()) {
        for (Enumerators::DriverMove move : _randomAnimations) {
            // SetAnimation would stop this very routine. Four moves make a pass of 4 x (2 + 2) =
            // 16 seconds.
            SetAnimationInternal(move);
            co_await Engine::WaitForSeconds(LoopStep);
            SetAnimationInternal(Enumerators::DriverMove::Idle);
            co_await Engine::WaitForSeconds(LoopStep);
        }
    }
}

}  // namespace Marvane::Contexts
