/*
 * Counts a button's cooldown down frame by frame and publishes what it shows through bound
 * properties. StartCooldown stores the seconds in _currentCooldown and starts a routine that
 * lowers them until CooldownFinishedHandler resets the display. OnDisable hands the remainder to
 * the pause helper, and OnEnable lets the helper start the countdown again with what is left. The
 * setters store a value and notify only when it differs, so RaiseAll is what brings widgets up to
 * date after a spell in which CanNotify was false.
 */
#include "combat/CooldownButton.h"

#include <algorithm>
#include <chrono>

#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/i18n/NumberFormat.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Marvane {

namespace {

// One decimal place: going from 2.34 to 2.32 gives the same text, so SetCountdownText raises no
// notice for that frame.
std::string Seconds(float value) { return I18n::FormatNumber("{0:F1}", value); }

}  // namespace

void CooldownPauseHelper::SaveCurrCooldownOnPause(float currentCooldown) {
    // A remainder of zero clears the flag, so a finished countdown is not restarted at the next
    // enable.
    _needContinueCooldown = currentCooldown > 0;
    if (!_needContinueCooldown) return;
    _onPauseTime = Engine::Time::UtcNow();
    _onPauseCooldown = currentCooldown;
}

void CooldownPauseHelper::CheckNeedToContinueCooldown() {
    if (_needContinueCooldown) {
        const float elapsed = std::chrono::duration<float>(Engine::Time::UtcNow() - _onPauseTime).count();
        // With 8 s saved and 3 s spent hidden, the countdown restarts at 5 s.
        if (elapsed < _onPauseCooldown) {
            _needContinueCooldown = false;
            _cooldownButton->StartCooldown(_onPauseCooldown - elapsed);
        }
    }
    _needContinueCooldown = false;
}

CooldownButton::CooldownButton() = default;
CooldownButton::~CooldownButton() = default;

void CooldownButton::DeclareProperties(Binding::PropertyTable& table) {
    table.Add("CountdownText", this, &CooldownButton::CountdownText);
    table.Add("CountdownVisible", this, &CooldownButton::CountdownVisible);
    table.Add("Fill", this, &CooldownButton::Fill);
    table.Add("IconSprite", this, &CooldownButton::IconSprite);
    table.Add("IconTint", this, &CooldownButton::IconTint);
    table.Add("Interactable", this, &CooldownButton::Interactable);
}

bool CooldownButton::CanNotify() const { return MonoContext::CanNotify() && isActiveAndEnabled(); }

// The names must match those registered in DeclareProperties; a property added there needs an
// entry here too, or its widget stays stale after the button is shown again.
void CooldownButton::RaiseAll() {
    for (const char* name : {"CountdownText", "CountdownVisible", "Fill", "IconSprite", "IconTint", "Interactable"})
        OnPropertyChanged(name);
}

void CooldownButton::Awake() {
    _button = GetComponent<Engine::UI::Button>();
    std::string missing = MissingPart();
    // Overrides a part named by MissingPart, so the log names the button when both are absent.
    if (_button == nullptr) missing = "button";
    if (!missing.empty()) {
        // Once, here: an incomplete template would otherwise fail at every event.
        Engine::Debug::LogError("CooldownButton '" + gameObject()->name() + "' has no " + missing +
                                " in its template; the button stays inert");
        _inert = true;
        return;
    }
    _cooldownPauseHelper = std::make_unique<CooldownPauseHelper>(this);
    // Runs before Init, so a subclass's override of this handler must not rely on anything Init
    // sets up.
    CooldownFinishedHandler();
    Init();
}

void CooldownButton::OnEnable() {
    // The helper exists only once Awake has completed, so an enable before that has nothing to
    // resume.
    if (_inert || !_cooldownPauseHelper) return;
    _cooldownPauseHelper->CheckNeedToContinueCooldown();
    RaiseAll();
}

void CooldownButton::OnDisable() {
    if (_inert || !_cooldownPauseHelper) return;
    _cooldownPauseHelper->SaveCurrCooldownOnPause(_currentCooldown);
}

void CooldownButton::OnDestroy() { StopAllCoroutines(); }

void CooldownButton::StartCooldown(float seconds) {
    if (_inert) return;
    _currentCooldown = seconds;
    SetCountdownText(Seconds(seconds));
    SetCountdownVisible(true);
    // Hidden: the count waits on the wall clock for the button to show again.
    if (!isActiveAndEnabled()) {
        if (_cooldownPauseHelper) _cooldownPauseHelper->SaveCurrCooldownOnPause(seconds);
        return;
    }
    StartCoroutine(CountdownRoutine());
}

Engine::Routine CooldownButton::CountdownRoutine() {
    while (_currentCooldown > 0) {
        co_await Engine::WaitForEndOfFrame();
        // Clamped at zero: 0.01 s left and a 0.016 s frame give 0, which ends the loop without
        // showing a negative number.
        _currentCooldown = std::max(_currentCooldown - Engine::Time::DeltaTime(), 0.0f);
        SetCountdownText(Seconds(_currentCooldown));
    }
    CooldownFinishedHandler();
}

void CooldownButton::CooldownFinishedHandler() {
    // Stops every coroutine on this component, including those a subclass has started.
    StopAllCoroutines();
    _currentCooldown = 0;
    if (_countdownText == nullptr) return;
    SetCountdownText(Seconds(0));
    SetCountdownVisible(false);
}

void CooldownButton::SetCountdownText(std::string value) {
    if (value == _countdownTextValue) return;
    _countdownTextValue = std::move(value);
    OnPropertyChanged(this, &CooldownButton::CountdownText);
}

void CooldownButton::SetCountdownVisible(bool value) {
    if (value == _countdownVisible) return;
    _countdownVisible = value;
    OnPropertyChanged(this, &CooldownButton::CountdownVisible);
}

void CooldownButton::SetFill(float value) {
    if (value == _fill) return;
    _fill = value;
    OnPropertyChanged(this, &CooldownButton::Fill);
}

void CooldownButton::SetIconSprite(Engine::UI::SpriteRef value) {
    if (value == _iconSprite) return;
    _iconSprite = std::move(value);
    OnPropertyChanged(this, &CooldownButton::IconSprite);
}

void CooldownButton::SetIconTint(Engine::Color value) {
    if (value == _iconTint) return;
    _iconTint = value;
    OnPropertyChanged(this, &CooldownButton::IconTint);
}

void CooldownButton::SetButtonInteractable(bool value) {
    if (value == _interactable) return;
    _interactable = value;
    OnPropertyChanged(this, &CooldownButton::Interactable);
}

}  // namespace Marvane
