/*
 * Writes the time elapsed since the timer's start into a text on every frame while it is running.
 */
#include "matchui/MatchWaitingTimer.h"

#include "app/extensions/TimeSpanExtensions.h"
#include "platform/ui/Text.h"

namespace Marvane {

void MatchWaitingTimer::Awake() {
    if (_text == nullptr) _text = GetComponent<Engine::UI::Text>();
    StartTimer();
}

void MatchWaitingTimer::StartTimer() {
    _isRunning = true;
    // Starting again while running moves the start to now, so the count begins again from zero.
    _startTime = Engine::Time::UtcNow();
    Show();
}

void MatchWaitingTimer::Update() {
    if (_isRunning) Show();
}

void MatchWaitingTimer::Show() {
    if (_text != nullptr) _text->SetText(Extensions::TimeSpanExtensions::ToPrettyFormat(Engine::Time::UtcNow() - _startTime));
}

void MatchWaitingTimer::StopTimer() {
    _isRunning = false;
    if (_text != nullptr) _text->SetText("");
}

}  // namespace Marvane
