/*
 * Drives a fill tween from the state of the registered conditions: Load starts the slow fill,
 * Update polls, and Finish swaps in the closing tween, whose end runs the completion action.
 */
#include "app/Preloader.h"

#include "platform/engine/Log.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

void Preloader::Awake() {
    if (fill) fill->SetFillAmount(0);
}

void Preloader::AddCondition(std::function<bool()> condition) { _conditions.push_back(std::move(condition)); }

void Preloader::ClearConditions() { _conditions.clear(); }

bool Preloader::AllConditionsHold() const {
    // An empty list holds, so Load without conditions finishes at the next Update.
    for (const auto& condition : _conditions)
        if (condition && !condition()) return false;
    return true;
}

void Preloader::Load(std::function<void()> onComplete) {
    _isLoading = true;
    _onComplete = std::move(onComplete);
    if (_tween) _tween->Kill(false);
    _tween = nullptr;
    // Without a fill image there is no tween, but _isLoading stays set, so Update still polls and
    // Finish calls the action directly.
    if (!fill) return;
    auto tween = Tweening::DOFillAmount(fill, 0.9f, 3.0f);
    tween->SetEase(Tweening::Ease::InOutSine);
    _tween = tween;
}

void Preloader::Update() {
    // Checked while the slow fill still runs, so the bar can jump to its end from anywhere.
    if (_isLoading && AllConditionsHold()) {
        Engine::Debug::Log("Preloader: all " + std::to_string(_conditions.size()) + " loading conditions hold");
        Finish();
    }
}

void Preloader::LoadToFinish() { Finish(); }

void Preloader::Finish() {
    // Cleared first so that Update does not start the closing tween again on every frame.
    _isLoading = false;
    if (_tween) _tween->Kill(false);
    _tween = nullptr;
    if (!fill) {
        if (_onComplete) _onComplete();
        return;
    }
    auto tween = Tweening::DOFillAmount(fill, 1.0f, 0.5f);
    tween->SetEase(Tweening::Ease::InOutSine);
    // The lambda holds its own copy, so it does not reach back into this component.
    auto onComplete = _onComplete;
    tween->OnComplete([onComplete] {
        if (onComplete) onComplete();
    });
    _tween = tween;
}

void Preloader::OnDestroy() {
    // A bar destroyed while finishing never calls its completion action.
    if (fill) Tweening::TweenManager::KillByTarget(fill, false);
    if (_tween) _tween->Kill(false);
    _tween = nullptr;
}

}  // namespace Marvane
