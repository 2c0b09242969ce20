/*
 * Colours a border and scales the object to follow a toggle, once at Start and again at each
 * change of its value.
 */
#include "matchui/tutorial/TutorialControlToggleAnimation.h"

#include "platform/tween/Tween.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Marvane {

void TutorialControlToggleAnimation::Start() {
    _toggle = GetComponent<Engine::UI::Toggle>();
    if (!_toggle) return;
    _token = _toggle->onValueChanged.Subscribe([this](bool isOn) { Apply(isOn); }, this);
    Apply(_toggle->isOn());
}

void TutorialControlToggleAnimation::Apply(bool isOn) {
    if (_border) _border->color = isOn ? _activeColor : _defaultColor;
    // The previous scale tween is dropped first, so a quick on and off doesn't leave one pulling
    // to 1.08 and another to 1.
    Tweening::TweenManager::KillByTarget(transform());
    Tweening::DOScale(transform(), isOn ? _scale : 1.0f, _duration)->SetEase(isOn ? _easeActive : _easeInactive);
}

void TutorialControlToggleAnimation::OnDisable() { Tweening::TweenManager::KillByTarget(transform(), true); }

void TutorialControlToggleAnimation::OnDestroy() {
    // The toggle may be destroyed before this component.
    if (_toggle && _toggle->IsAlive()) _toggle->onValueChanged.Unsubscribe(_token);
    _token = 0;
}

}  // namespace Marvane
