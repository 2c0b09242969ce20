#include "matchui/MatchWaitingTimer.h"

#include <chrono>

#include "app/Utilities.h"
#include "platform/ui/Text.h"

namespace Marvane {

void MatchWaitingTimer::Awake() {
    _started = Engine::Time::UtcNow();
    _running = true;
}

void MatchWaitingTimer::Update() {
    if (!_running || !_timerText) return;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Engine::Time::UtcNow() - _started).count();
    _timerText->text = Utilities::GetFormattedTime(static_cast<int>(seconds), true);
}

void MatchWaitingTimer::StopTimer() {
    _running = false;
    if (_timerText) _timerText->text.clear();
}

}  // namespace Marvane
