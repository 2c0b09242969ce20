#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Time.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {

// An elapsed-time label: from the moment it wakes it shows, every frame, the time since then in
// the pretty format ("1m 5s") until stopped.
class MatchWaitingTimer : public Engine::Component {
public:
    Engine::UI::Text* _timerText = nullptr;

    // Stops counting and clears the text.
    void StopTimer();
    bool Running() const { return _running; }

    void Awake() override;
    void Update() override;

private:
    Engine::WallTime _started{};
    bool _running = false;
};

}  // namespace Marvane
