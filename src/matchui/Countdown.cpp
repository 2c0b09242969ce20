#include "matchui/Countdown.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace Marvane {

void Countdown::Awake() { InitCountdown(); }

void Countdown::InitCountdown() { ShowIdle(); }

void Countdown::StartCountdown(float seconds) {
    if (seconds <= 0.0f) {
        _running = false;
        currentCountdown = 0.0f;
        ShowIdle();
        return;
    }
    currentCountdown = seconds;
    _running = true;
    _shownSeconds = -1;
    Show();
    OnStarted.Raise();
}

void Countdown::Stop() {
    _running = false;
    currentCountdown = 0.0f;
    ShowIdle();
    OnFinished.Raise();
}

void Countdown::Update() {
    if (!_running || _paused) return;
    currentCountdown -= useUnscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    if (currentCountdown > 0.0f) {
        Show();
        return;
    }
    currentCountdown = 0.0f;
    _running = false;
    CountdownFinishedHandler();
    OnFinished.Raise();
}

void Countdown::Show() {
    const int seconds = static_cast<int>(std::ceil(currentCountdown));
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (text != nullptr) text->SetText(std::to_string(seconds));
    OnChanged.Raise(seconds);
}

void Countdown::CountdownFinishedHandler() { ShowIdle(); }

void Countdown::ShowIdle() {
    _shownSeconds = -1;
    if (text != nullptr) text->SetText("");
}

}  // namespace Marvane
