#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Ease.h"

namespace Tweening {

// How a looping tween plays its next loop: from the start again, backwards, or onwards from
// where the last loop ended.
enum class LoopType { Restart, Yoyo, Incremental };

class Tween;
class Sequence;
using TweenHandle = std::shared_ptr<Tween>;
using SequenceHandle = std::shared_ptr<Sequence>;

// A timed animation: an optional start delay, then `Duration()` seconds of progress, repeated
// `loops` times. Tweens play from their creation on, on scaled game time unless told otherwise,
// and are removed once they complete or are killed; a handle then reads as not active.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& SetDelay(float seconds);
    // true: counts unscaled (real) time, so it runs while the game's time scale is 0.
    Tween& SetUpdate(bool useUnscaledTime);
    // Any object address; KillByTarget finds tweens by it.
    Tween& SetTarget(const void* target);
    // Number of plays; -1 repeats forever.
    Tween& SetLoops(int loops);
    Tween& SetLoops(int loops, LoopType type);
    // The curve value tweens follow; sequences ignore it. Unset means the default ease.
    Tween& SetEase(Ease ease);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    void Pause() { _playing = false; }
    void Play() { _playing = true; }
    // Stops the tween; with `complete` it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    // Jumps to the end and completes (a forever-looping tween completes its current loop).
    void Complete();

    // Neither completed nor killed.
    bool IsActive() const { return !_killed; }
    bool IsPlaying() const { return !_killed && _playing; }
    bool IsComplete() const { return _completed; }
    bool UsesUnscaledTime() const { return _unscaled; }
    const void* Target() const { return _target; }
    float Delay() const { return _delay; }
    int Loops() const { return _loops; }
    LoopType GetLoopType() const { return _loopType; }
    Ease GetEase() const { return _ease; }
    int CompletedLoops() const { return _completedLoops; }
    // Seconds of one play, without the delay.
    virtual float Duration() const { return 0; }
    // Seconds played in the current loop, 0..Duration().
    float Elapsed() const { return _elapsed; }

    // Moves the tween on by `dt` seconds of its own clock. Returns true when it has finished.
    bool Advance(float dt);

protected:
    // Shows the tween at `time` seconds into its current play (0..Duration()).
    virtual void Goto(float time) {}
    // Called when a new loop starts (loops restart from the beginning).
    virtual void OnLoopRestart() {}
    // False once the object the tween drives is gone: the tween is then killed without completing.
    virtual bool TargetAlive() const { return true; }
    // Back to the state before its first play, so a looping sequence can play it again.
    void Rewind();

private:
    friend class Sequence;
    friend class TweenManager;
    void Finish();

    float _delay = 0;
    float _delayElapsed = 0;
    float _elapsed = 0;
    int _loops = 1;
    int _completedLoops = 0;
    LoopType _loopType = LoopType::Restart;
    Ease _ease = Ease::Unset;
    bool _unscaled = false;
    bool _playing = true;
    bool _started = false;
    bool _completed = false;
    bool _killed = false;
    bool _nested = false;  // driven by a sequence, not by the manager
    const void* _target = nullptr;
    std::function<void()> _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;
};

// A timeline of child tweens and callbacks. With nothing in it, a sequence is a pure delay:
// SetDelay plus OnComplete is how delayed actions are built.
class Sequence : public Tween {
public:
    Sequence& Append(TweenHandle tween);
    Sequence& Join(TweenHandle tween);
    Sequence& Insert(float atSeconds, TweenHandle tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
    float Duration() const override { return _duration; }

protected:
    void Goto(float time) override;
    void OnLoopRestart() override;

private:
    struct Item {
        float start;
        TweenHandle tween;               // or none for a callback
        std::function<void()> callback;  // fired once per loop when the timeline passes `start`
        bool fired = false;
    };
    std::vector<Item> _items;
    float _duration = 0;
    float _lastAppendStart = 0;
    float _position = 0;
};

// The engine-driven list of playing tweens, updated once per frame after Update.
class TweenManager {
public:
    // A new, empty sequence, already playing.
    static SequenceHandle NewSequence();
    // Adds a tween made elsewhere (value tweens) to the playing list.
    static void Register(const TweenHandle& tween);
    static void Update(float scaledDeltaTime, float unscaledDeltaTime);
    // Kills every tween with this target; returns how many.
    static int KillByTarget(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int PlayingCount();
    // Hooks the manager to the engine's frame; done on first use.
    static void EnsureHooked();
};

}  // namespace Tweening
