#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {

// A text counting seconds down, in game time unless told to use real time. While it counts the
// text reads the optional translated prefix and the whole seconds left in the pretty format
// ("1M 5S "); idle, and after the end, it shows the idle value.
class Countdown : public Engine::Component {
public:
    // Raised by StartCountdown with a positive value.
    Engine::Event<> OnStarted;
    // Raised when the count reaches 0 or is stopped.
    Engine::Event<> OnFinished;
    // The whole number shown (the seconds left rounded up), each time it changes; never with
    // the start value, which StartCountdown counts as already reported.
    Engine::Event<int> OnChanged;

    // Seconds left; 0 or less when idle.
    double currentCountdown = 0;
    // The text it writes; found on its own object when not set.
    Engine::UI::Text* _countdownText = nullptr;
    // Shown while idle and after the end.
    std::string _idleValue;
    // Localisation key of the prefix; empty for none.
    std::string _prefix;
    // Count real time instead of game time (it then runs while the game is paused).
    bool _useUnscaledTime = false;

    Countdown();

    // 0 or less only runs the end step (no events); otherwise counts from `seconds`.
    void StartCountdown(long seconds);
    // Ends the count now: 0, the end step, OnFinished.
    void Stop();
    // A paused count changes neither its text nor its events.
    void SetPauseState(bool paused) { _isPaused = paused; }
    bool IsPaused() const { return _isPaused; }
    // The prefix becomes the translation of `key` and ": "; the empty key removes it.
    void ChangePrefix(const std::string& key);
    const std::string& LocalizedPrefix() const { return _localizedPrefix; }
    // Writes the text when there is one.
    void SetText(const std::string& value);
    Engine::UI::Text* Text() const { return _countdownText; }
    bool IsRunning() const { return currentCountdown > 0; }

    void Awake() override;
    void Update() override;

protected:
    // The wake step: finds the text, shows the idle value and applies the prefix.
    void InitCountdown();
    // The end step: the idle value back into the text.
    virtual void CountdownFinishedHandler();

private:
    std::string _localizedPrefix;
    int _previousInt = 0;
    bool _isPaused = false;
};

}  // namespace Marvane
