#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {

class LocalizationManager;

// Counts down to a moment of real (UTC) time, reporting the whole seconds left once per second.
// Created with the earliest end time and updates on, so one never started finishes in its first
// frame. Depends on the device clock, not on game time.
class CountdownRealtimeSimple : public Engine::Component {
public:
    Engine::Event<> OnStarted;
    Engine::Event<> OnFinished;
    Engine::Event<int> OnChanged;
    bool disableUpdates = false;
    int oldSeconds = -1;
    Engine::WallTime endTime{};

    CountdownRealtimeSimple();
    // An end time in the past finishes at once, with no event and without storing it.
    void StartCountdown(Engine::WallTime endTime);
    // Finishes and raises OnFinished, also when idle.
    void Stop();
    void Update() override;

protected:
    virtual void CountdownFinishedHandler();
    // Shown when the whole seconds left change.
    virtual void ShowSeconds(int seconds) {}
    std::string GetFormattedValue(int seconds) const;
};

// The same with a text: the label (a translated prefix) and the time, or the idle value.
class CountdownRealtime : public CountdownRealtimeSimple {
public:
    Engine::UI::Text* _countdownText = nullptr;
    std::string _idleValue;
    std::string _prefix;

    Engine::UI::Text* Text() const { return _countdownText; }
    // The label becomes the translation of `prefix`, ":" and a blank (or "<br>" with
    // breakLine); the empty text removes it. Shown from the next change of seconds on.
    void ChangePrefix(const std::string& prefix, bool breakLine = false);
    const std::string& LocalizedPrefix() const { return _localizedPrefix; }

    void Awake() override;

protected:
    void CountdownFinishedHandler() override;
    void ShowSeconds(int seconds) override;

private:
    std::string _localizedPrefix;
};

struct AnimatedCountdownSettings {
    // Localisation key of the word after the last number; empty for none.
    std::string finalMessage;
    // Seconds the final word stays before fading; 0 or less means 0.7.
    float finalMessageDuration = 0;
    // Text size of the final word; 0 or less leaves the size.
    int finalMessageSize = 0;
};

// Pops a falling number sequence (3, 2, 1 and an optional final word) onto its text: each
// number scales in over 1 s, stays 0.7 s and fades over 0.3 s; the fade's end shows the next.
// The widget hides itself after the last.
class AnimatedCountdown : public Engine::Component {
public:
    void Start() override;
    virtual void StartCountdown(int seconds, const AnimatedCountdownSettings* settings = nullptr);
    // Ends the sequence: both tweens stop, the text is blanked and shrunk to nothing.
    virtual void StopCountdown();
    int CurrentTime() const { return _currentTime; }
    bool WantsUpdate() const override { return false; }

protected:
    virtual void OnTimerHandler();
    virtual void SetText(const std::string& value);

private:
    Engine::UI::Text* _text = nullptr;
    int _currentTime = 0;
    bool _hasSettings = false;
    AnimatedCountdownSettings _settings;
    LocalizationManager* _localizationManager = nullptr;
};

}  // namespace Marvane
