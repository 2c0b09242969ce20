/*
 * Counts seconds down frame by frame, writing the time left into a text and raising events along
 * the way. Waking shows the idle text and translates the prefix, a positive start sets the count,
 * and the frame update runs it to the end step and then the finish event. A count of 0 or less is
 * the idle state, in which the update returns at once.
 */
#include "matchui/Countdown.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/extensions/TimeSpanExtensions.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace Marvane {

Countdown::Countdown() { OnChanged.Subscribe([](int) {}); }

void Countdown::Awake() { InitCountdown(); }

void Countdown::InitCountdown() {
    if (_countdownText == nullptr) _countdownText = GetComponent<Engine::UI::Text>();
    SetText(_idleValue);
    ChangePrefix(_prefix);
}

// The translation is looked up once here and reused by every update, so a change of language needs
// another call.
void Countdown::ChangePrefix(const std::string& key) {
    _prefix = key;
    if (key.empty()) {
        _localizedPrefix.clear();
        return;
    }
    auto* localization = OptionalService<LocalizationManager>();
    _localizedPrefix = (localization != nullptr ? localization->GetTranslation(key) : LocalizationManager::DEFAULT_STRING) + ": ";
}

void Countdown::SetText(const std::string& value) {
    if (_countdownText != nullptr) _countdownText->SetText(value);
}

void Countdown::StartCountdown(long seconds) {
    if (seconds <= 0) {
        CountdownFinishedHandler();
        return;
    }
    currentCountdown = static_cast<double>(seconds);
    _previousInt = static_cast<int>(seconds);
    OnStarted.Raise();
}

void Countdown::Stop() {
    currentCountdown = 0;
    CountdownFinishedHandler();
    OnFinished.Raise();
}

void Countdown::Update() {
    if (_isPaused || currentCountdown <= 0) return;
    const double dt = _useUnscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    // The number shown during a second is the one the count is in (10 while more than 9 s are
    // left), so it changes once per whole second and reads 1 during the last.
    const double left = std::clamp(currentCountdown - dt, 0.0, static_cast<double>(std::numeric_limits<float>::max()));
    // With 9.98 s left n is 10, with 8.99 s left it is 9. Because left never drops below 0, n ends
    // at 1 and OnChanged never reports 0.
    const int n = static_cast<int>(left + 1);
    currentCountdown -= dt;
    if (n != _previousInt) {
        _previousInt = n;
        OnChanged.Raise(n);
    }
    const auto whole = std::chrono::seconds(static_cast<long long>(std::max(0.0, std::trunc(currentCountdown))));
    SetText(_localizedPrefix + Extensions::TimeSpanExtensions::ToPrettyFormat(whole));
    // The end step replaces the text written just above, and it runs before OnFinished so that
    // listeners already find the idle value.
    if (currentCountdown <= 0) {
        CountdownFinishedHandler();
        OnFinished.Raise();
    }
}

void Countdown::CountdownFinishedHandler() { SetText(_idleValue); }

}  // namespace Marvane
