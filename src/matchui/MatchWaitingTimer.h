#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Time.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {

// The elapsed-time text of the matchmaking wait screen: from the moment it wakes it shows, every
// frame, the UTC time since its start in the pretty format ("2M 5S ") until stopped.
class MatchWaitingTimer : public Engine::Component {
public:
    // Its own object's text when not set.
    Engine::UI::Text* _text = nullptr;

    // Running from now, the text written at once.
    void StartTimer();
    // Not running, the text emptied.
    void StopTimer();
    bool IsRunning() const { return _isRunning; }

    void Awake() override;
    void Update() override;

private:
    void Show();

    bool _isRunning = false;
    Engine::WallTime _startTime{};
};

}  // namespace Marvane
