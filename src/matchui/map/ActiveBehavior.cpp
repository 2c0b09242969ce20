/*
 * Both behaviours set the target's IsActive at once and let the tweens bring the picture after it,
 * so the object can stay switched on for a while after its logical state turned false. A show or
 * hide first stops the group's running tweens, so the latest request wins. The completion
 * callbacks chain the phases and capture this, which is why the handles are kept for Dispose.
 */
#include "matchui/map/ActiveBehavior.h"

#include "matchui/map/MapTarget.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"

namespace Marvane::UI::Map {

namespace {
void Kill(Tweening::TweenHandle& tween) {
    if (tween) tween->Kill();
    // Clearing the handle makes a second Kill do nothing.
    tween = nullptr;
}
}  // namespace

// The pointers are borrowed. The group and the image may be null, the target may not.
PlayerActiveBehavior::PlayerActiveBehavior(MapTarget* target, Engine::UI::CanvasGroup* group, Engine::UI::Graphic* image,
                                           Engine::Color initialColor, Engine::Color pingColor)
    : _target(target), _group(group), _image(image), _initialColor(initialColor), _pingColor(pingColor) {}

void PlayerActiveBehavior::SetActive(bool value, bool) {
    if (!value) {
        Disable();
        return;
    }
    _target->IsActive = true;
    _target->gameObject()->SetActive(true);
    if (_group != nullptr) {
        // A fade-out left from an earlier ping would otherwise finish and switch the object off
        // under the new ping.
        Tweening::TweenManager::KillByTarget(_group);
        auto fade = Tweening::DOFade(_group, 1.0f, ENABLE_DURATION);
        fade->SetEase(Tweening::Ease::OutBounce);
        fade->OnComplete([this] { Disable(); });
        _enableTween = fade;
    }
    if (_image != nullptr) {
        // The colour tweens run on the image, so stopping the group's tweens does not reach them.
        // Each takes half of ENABLE_DURATION, 0.15 s to the ping colour and 0.15 s back.
        Kill(_pingColorTween);
        Kill(_initialColorTween);
        auto ping = Tweening::DOColor(_image, _pingColor, ENABLE_DURATION * 0.5f);
        ping->OnComplete([this] { _initialColorTween = Tweening::DOColor(_image, _initialColor, ENABLE_DURATION * 0.5f); });
        _pingColorTween = ping;
    }
}

void PlayerActiveBehavior::Disable() {
    // Keeps a repeated hide from restarting a fade-out under way.
    if (!_target->IsActive) return;
    _target->IsActive = false;
    if (_group == nullptr) {
        _target->gameObject()->SetActive(false);
        return;
    }
    Tweening::TweenManager::KillByTarget(_group);
    auto fade = Tweening::DOFade(_group, 0.0f, DISABLE_DURATION);
    fade->SetEase(Tweening::Ease::InOutSine);
    fade->OnComplete([this] { _target->gameObject()->SetActive(false); });
    _disableTween = fade;
}

void PlayerActiveBehavior::Dispose() {
    Kill(_enableTween);
    Kill(_disableTween);
    Kill(_pingColorTween);
    Kill(_initialColorTween);
}

CommonActiveBehavior::CommonActiveBehavior(MapTarget* target, Engine::UI::CanvasGroup* group)
    : _target(target), _group(group) {}

// Map::LateUpdate asks for this every frame while a blip is near. The state check lets the first
// request through and drops the rest, so the fade and hold can run out; after the self-hide, the
// next frame's request shows the blip again.
void CommonActiveBehavior::SetActive(bool value, bool force) {
    if (_target->IsActive == value && !force) return;
    _target->IsActive = value;
    // Needed for hiding too: the object must be on while it fades, and the completion below gives
    // it its final state.
    _target->gameObject()->SetActive(true);
    if (_group == nullptr) return;
    Tweening::TweenManager::KillByTarget(_group);
    auto fade = Tweening::DOFade(_group, value ? 1.0f : 0.0f, FADE_DURATION);
    fade->SetEase(value ? Tweening::Ease::OutBounce : Tweening::Ease::InOutSine);
    fade->OnComplete([this, value] {
        _target->gameObject()->SetActive(value);
        if (!value) return;
        // The hold: a fade to where it already is, so a later show or hide replaces it.
        auto hold = Tweening::DOFade(_group, 1.0f, HOLD_DURATION);
        // IsActive is still true here, so the hide passes the state check without force.
        hold->OnComplete([this] { SetActive(false, false); });
        _fadeTween = hold;
    });
    _fadeTween = fade;
}

void CommonActiveBehavior::Dispose() {
    if (_fadeTween) _fadeTween->Kill();
    _fadeTween = nullptr;
    if (_group != nullptr) Tweening::TweenManager::KillByTarget(_group);
}

}  // namespace Marvane::UI::Map
