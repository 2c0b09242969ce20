/*
 * Runs two unrelated kinds of countdown. The real-time one compares a stored end time with the UTC
 * clock in every Update, reports changes of the whole seconds, and passes through the virtual
 * CountdownFinishedHandler, by which the text version returns to its idle value. The animated one
 * has no Update: each number's fade calls OnTimerHandler when complete, which lowers the count and
 * shows the next, so its tweens are its clock.
 */
#include "app/widgets/Countdowns.h"

#include <chrono>

#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/extensions/TimeSpanExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

using namespace std::chrono;

CountdownRealtimeSimple::CountdownRealtimeSimple() = default;

std::string CountdownRealtimeSimple::GetFormattedValue(int seconds) const {
    return Extensions::TimeSpanExtensions::ToPrettyFormat(std::chrono::seconds(seconds));
}

void CountdownRealtimeSimple::StartCountdown(Engine::WallTime end) {
    disableUpdates = false;
    if (end < Engine::Time::UtcNow()) {
        CountdownFinishedHandler();
        return;
    }
    endTime = end;
    OnStarted.Raise();
}

// The handler runs before the event, so a subscriber may call StartCountdown from OnFinished; in
// the other order the handler would switch the new countdown off again. Update keeps the same
// order.
void CountdownRealtimeSimple::Stop() {
    CountdownFinishedHandler();
    OnFinished.Raise();
}

void CountdownRealtimeSimple::CountdownFinishedHandler() {
    disableUpdates = true;
    // Reported seconds are never negative, so -1 makes the next Update report whatever value it
    // finds.
    oldSeconds = -1;
}

void CountdownRealtimeSimple::Update() {
    if (disableUpdates) return;
    auto left = endTime - Engine::Time::UtcNow();
    // The cast drops fractions: 2.9 s left reports 2, and 0 shows during the last second, before
    // the finish. A frame that comes after the end still reports 0, not a negative number.
    int seconds = left.count() < 0 ? 0 : static_cast<int>(duration_cast<std::chrono::seconds>(left).count());
    if (seconds != oldSeconds) {
        // Raised before ShowSeconds, so a prefix changed by a subscriber already appears in this
        // update's text.
        OnChanged.Raise(seconds);
        ShowSeconds(seconds);
        oldSeconds = seconds;
    }
    if (left.count() <= 0) {
        CountdownFinishedHandler();
        OnFinished.Raise();
    }
}

void CountdownRealtime::Awake() {
    if (!_countdownText) _countdownText = GetComponent<Engine::UI::Text>();
    if (_countdownText) _countdownText->text = _idleValue;
    ChangePrefix(_prefix, false);
}

void CountdownRealtime::ChangePrefix(const std::string& prefix, bool breakLine) {
    _prefix = prefix;
    if (prefix.empty()) {
        _localizedPrefix.clear();
        return;
    }
    auto* localization = ServiceLocator::Get<LocalizationManager>();
    std::string label = localization ? localization->GetTranslation(prefix) : LocalizationManager::DEFAULT_STRING;
    _localizedPrefix = label + ":" + (breakLine ? "<br>" : " ");
}

void CountdownRealtime::ShowSeconds(int seconds) {
    if (_countdownText) _countdownText->text = _localizedPrefix + GetFormattedValue(seconds);
}

// Also reached from Stop and from a start with a past end time, so the idle value replaces the
// time in those cases too.
void CountdownRealtime::CountdownFinishedHandler() {
    CountdownRealtimeSimple::CountdownFinishedHandler();
    if (_countdownText) _countdownText->text = _idleValue;
}

// ---- AnimatedCountdown --------------------------------------------------------------------

void AnimatedCountdown::Start() {
    _localizationManager = ServiceLocator::Get<LocalizationManager>();
    _text = GetComponent<Engine::UI::Text>();
}

// Copies the settings, so the caller's pointer need only last for this call. _currentTime is set
// before SetText, which reads it to choose style and easing.
void AnimatedCountdown::StartCountdown(int seconds, const AnimatedCountdownSettings* settings) {
    _hasSettings = settings != nullptr;
    if (settings) _settings = *settings;
    _currentTime = seconds;
    SetText(std::to_string(seconds));
}

void AnimatedCountdown::SetText(const std::string& value) {
    if (!_text) _text = GetComponent<Engine::UI::Text>();
    if (!_text) return;
    std::string shown = value;
    // Seconds from the start of the pop to the start of the fade. With the 0.3 s fade each number
    // takes 1 s; a final duration of 2 makes the last step 2.3 s.
    float stay = 0.7f;
    if (_currentTime == 0 && _hasSettings) {
        if (_settings.finalMessageSize > 0)
            shown = "<size=" + std::to_string(_settings.finalMessageSize) + ">" + value + "</size>";
        if (_settings.finalMessageDuration > 0) stay = _settings.finalMessageDuration;
    }
    _text->text = shown;
    Engine::Transform* t = _text->transform();
    Tweening::TweenManager::KillByTarget(t);
    t->SetLocalScale(Engine::Vector3::Zero());
    Tweening::DOScale(t, 1.0f, 1.0f)->SetEase(_currentTime > 0 ? Tweening::Ease::OutSine : Tweening::Ease::OutCubic);
    // A new number replaces the fade of the last one as well, so no stale fade advances the count.
    Tweening::TweenManager::KillByTarget(_text);
    _text->color.a = 1;
    Engine::Ref<AnimatedCountdown> self(this);
    Tweening::DOFade(_text, 0, 0.3f)->SetEase(Tweening::Ease::OutSine).SetDelay(stay).OnComplete([self] {
        if (auto* countdown = self.Get()) countdown->OnTimerHandler();
    });
}

// From 3 the steps are 3, 2, 1, then the final word, or "0" if there is none; the next call
// reaches -1 and hides the object.
void AnimatedCountdown::OnTimerHandler() {
    --_currentTime;
    if (_currentTime >= 0) {
        if (_currentTime == 0 && _hasSettings && !_settings.finalMessage.empty())
            SetText(_localizationManager ? _localizationManager->GetTranslation(_settings.finalMessage)
                                         : LocalizationManager::DEFAULT_STRING);
        else
            SetText(std::to_string(_currentTime));
        return;
    }
    if (IsAlive() && gameObject()) gameObject()->SetActive(false);
}

// Leaves the object active and the count as it was, so CurrentTime still gives the number last
// reached.
void AnimatedCountdown::StopCountdown() {
    if (!_text) return;
    // Both the pop and the fade stop: a fade left running would still advance the count.
    Tweening::TweenManager::KillByTarget(_text->transform());
    Tweening::TweenManager::KillByTarget(_text);
    _text->transform()->SetLocalScale(Engine::Vector3::Zero());
    _text->text.clear();
}

}  // namespace Marvane
