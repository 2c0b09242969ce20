#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {

// A HUD text counting seconds down, in game time unless told to use real time. The text shows
// the whole seconds left (rounded up); without a count it is empty.
class Countdown : public Engine::Component {
public:
    // The text it writes; none is allowed.
    Engine::UI::Text* text = nullptr;
    bool useUnscaledTime = false;

    // Seconds left; 0 when no count runs.
    float currentCountdown = 0.0f;

    // Sets the count and raises OnStarted; 0 or less only resets the text, without events.
    void StartCountdown(float seconds);
    // Ends the count now: 0, the text reset, OnFinished.
    void Stop();
    // A paused count does not advance.
    void SetPauseState(bool paused) { _paused = paused; }
    bool IsPaused() const { return _paused; }
    bool IsRunning() const { return _running; }

    Engine::Event<> OnStarted;
    // The whole seconds left, each time they change.
    Engine::Event<int> OnChanged;
    Engine::Event<> OnFinished;

    void Awake() override;
    void Update() override;

protected:
    // The base initialisation of the wake handler.
    void InitCountdown();
    // The count reached 0: shows the idle text.
    virtual void CountdownFinishedHandler();
    void ShowIdle();

private:
    void Show();

    bool _running = false;
    bool _paused = false;
    int _shownSeconds = -1;
};

}  // namespace Marvane
