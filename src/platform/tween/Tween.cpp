/*
 * Plays tweens and sequences of tweens over time. The manager keeps registered tweens in one list
 * and, after each engine update, gives every top-level one its time step through Advance. Advance
 * handles delay, loops and callbacks and passes the position to Goto; a sequence's Goto in turn
 * advances its children, so nested tweens run by the same rules. Callbacks may kill or create
 * tweens at any point, hence the repeated checks of the killed flag and the copies of the list.
 * Nothing is locked, so all of it belongs on one thread.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace Tweening {

namespace {
// The list shares ownership, so a tween plays on when its creator drops the handle.
std::vector<TweenHandle>& Playing() {
    static std::vector<TweenHandle> list;
    return list;
}
}  // namespace

Tween& Tween::SetDelay(float seconds) {
    _delay = seconds < 0 ? 0 : seconds;
    return *this;
}
Tween& Tween::SetUpdate(bool useUnscaledTime) {
    _unscaled = useUnscaledTime;
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    _target = target;
    return *this;
}
Tween& Tween::SetLoops(int loops) {
    // Zero would mean no pass at all and counts as one; a negative number loops without end.
    _loops = loops == 0 ? 1 : loops;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    _loopType = type;
    return SetLoops(loops);
}
Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    return *this;
}
Tween& Tween::OnStart(std::function<void()> c) {
    _onStart = std::move(c);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> c) {
    _onUpdate = std::move(c);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> c) {
    _onStepComplete = std::move(c);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> c) {
    _onComplete = std::move(c);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> c) {
    _onKill = std::move(c);
    return *this;
}

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete) {
        Complete();
        // Complete normally ends in Finish, which has already marked the tween killed and run
        // OnKill.
        if (_killed) return;
    }
    _killed = true;
    if (auto onKill = std::move(_onKill)) onKill();
}

void Tween::Complete() {
    if (_killed || _completed) return;
    // With its target gone the tween is not moved to its end and OnComplete is skipped; only
    // OnKill runs.
    if (!TargetAlive()) {
        Kill();
        return;
    }
    if (!_started) {
        _started = true;
        if (_onStart) _onStart();
    }
    // Jumps straight to the end: loops still to come are skipped, and this tween's own OnUpdate
    // and OnStepComplete do not run.
    Goto(Duration());
    _elapsed = Duration();
    Finish();
}

// The tween must be owned by a shared_ptr. The handle taken here keeps it alive if a callback
// drops the last other one.
void Tween::Finish() {
    _completed = true;
    // The handle must read as finished inside the callback, so a caller may start the next one.
    auto self = shared_from_this();
    // A tween inside a sequence may be played again by the sequence's next loop, so it keeps its
    // callbacks; a top-level tween drops them (and what they capture) once they have run.
    if (auto onComplete = _nested ? _onComplete : std::move(_onComplete)) onComplete();
    // The completion callback may have called Kill, which runs OnKill itself.
    if (!_killed) {
        _killed = true;
        if (auto onKill = _nested ? _onKill : std::move(_onKill)) onKill();
    }
}

// Clears the killed flag as well, because a child that finished in one loop of its sequence is
// marked killed and would sit out the next.
void Tween::Rewind() {
    _delayElapsed = 0;
    _elapsed = 0;
    _completedLoops = 0;
    _started = false;
    _completed = false;
    _killed = false;
    OnLoopRestart();
}

// True means the tween is over, false that it can take more steps.
bool Tween::Advance(float dt) {
    if (_killed) return true;
    if (!TargetAlive()) {
        Kill();
        return true;
    }
    if (!_playing || dt < 0) return false;
    if (_delayElapsed < _delay) {
        _delayElapsed += dt;
        if (_delayElapsed < _delay) return false;
        // Time beyond the delay goes to the tween: with a delay of 0.5, 0.4 already waited and a
        // step of 0.3, it starts with 0.2.
        dt = _delayElapsed - _delay;
        _delayElapsed = _delay;
    }
    if (!_started) {
        _started = true;
        if (_onStart) _onStart();
        if (_killed) return true;
    }
    const float duration = Duration();
    // One pass per loop, so a long step can finish several. With duration 1, 0.9 elapsed and a
    // step of 0.3, this pass ends at 1 and the remaining 0.2 opens the next loop.
    for (;;) {
        if (duration <= 0) {
            Goto(0);
        } else {
            const float total = _elapsed + dt;
            _elapsed = std::min(duration, total);
            Goto(_elapsed);
            dt = std::max(0.0f, total - duration);  // carried into the next loop
        }
        if (_onUpdate) _onUpdate();
        if (_killed) return true;
        if (duration > 0 && _elapsed < duration) return false;
        ++_completedLoops;
        if (_onStepComplete) _onStepComplete();
        if (_killed) return true;
        // A negative loop count never gets here.
        if (_loops >= 0 && _completedLoops >= _loops) {
            Finish();
            return true;
        }
        _elapsed = 0;
        OnLoopRestart();
        // A tween without length does one loop per call; with endless loops it would otherwise
        // never return.
        if (duration <= 0 || dt <= 0) return false;
    }
}

Sequence& Sequence::Append(TweenHandle tween) {
    if (!tween) return *this;
    _lastAppendStart = _duration;
    return Insert(_duration, std::move(tween));
}

// Starts together with the last appended tween, even if an interval or callback was appended
// since: after appends of 1 and 2 seconds, it starts at 1.
Sequence& Sequence::Join(TweenHandle tween) { return Insert(_lastAppendStart, std::move(tween)); }

Sequence& Sequence::Insert(float at, TweenHandle tween) {
    if (!tween) return *this;
    tween->_nested = true;
    // At 1, with a delay of 0.5 and three loops of 2 seconds, the end is 7.5. Endless loops count
    // as one. The values are read now, so later changes to the child do not lengthen the sequence.
    float end = at + tween->Delay() + tween->Duration() * static_cast<float>(std::max(1, tween->Loops()));
    _duration = std::max(_duration, end);
    _items.push_back(Item{at, std::move(tween), nullptr});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    _duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) { return InsertCallback(_duration, std::move(callback)); }

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    _items.push_back(Item{at, nullptr, std::move(callback)});
    _duration = std::max(_duration, at);
    return *this;
}

void Sequence::Goto(float time) {
    float previous = _position;
    _position = time;
    // Items run in the order they were added, not by start time.
    for (auto& item : _items) {
        if (item.tween) {
            // A child gets only the time since its own start: moving from 0.8 to 1.1 gives a child
            // that starts at 1 a step of 0.1, not 0.3.
            if (time >= item.start && !item.tween->_killed) item.tween->Advance(time - std::max(previous, item.start));
        } else if (!item.fired && time >= item.start) {
            item.fired = true;
            if (item.callback) item.callback();
        }
    }
}

void Sequence::OnLoopRestart() {
    _position = 0;
    for (auto& item : _items) {
        // Lets the callbacks fire again in the next loop.
        item.fired = false;
        if (item.tween) item.tween->Rewind();
    }
}

SequenceHandle TweenManager::NewSequence() {
    auto sequence = std::make_shared<Sequence>();
    Register(sequence);
    return sequence;
}

void TweenManager::Register(const TweenHandle& tween) {
    EnsureHooked();
    if (tween) Playing().push_back(tween);
}

void TweenManager::Update(float scaledDeltaTime, float unscaledDeltaTime) {
    auto& list = Playing();
    // A snapshot: tweens created by callbacks start counting from the next frame.
    std::vector<TweenHandle> snapshot = list;
    for (auto& t : snapshot) {
        // Children are advanced by their sequence; a step here too would run them at double speed.
        if (t->_nested) continue;
        t->Advance(t->_unscaled ? unscaledDeltaTime : scaledDeltaTime);
    }
    // Removal waits until all steps are done; nested tweens leave the list as well, since their
    // sequence holds them.
    std::erase_if(list, [](const TweenHandle& t) { return t->_killed || t->_nested; });
}

int TweenManager::KillByTarget(const void* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // A copy, because callbacks run by Kill may change the list.
    std::vector<TweenHandle> snapshot = Playing();
    for (auto& t : snapshot)
        if (!t->_killed && t->_target == target) {
            t->Kill(complete);
            ++count;
        }
    std::erase_if(Playing(), [](const TweenHandle& t) { return t->_killed; });
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    std::vector<TweenHandle> snapshot = Playing();
    for (auto& t : snapshot)
        if (!t->_killed) {
            t->Kill(complete);
            ++count;
        }
    Playing().clear();
    return count;
}

int TweenManager::PlayingCount() {
    // Finished and nested tweens can stay listed until the next Update, so the list's size would
    // be too high.
    return static_cast<int>(std::count_if(Playing().begin(), Playing().end(),
                                          [](const TweenHandle& t) { return !t->_killed && !t->_nested; }));
}

void TweenManager::EnsureHooked() {
    // Subscribing twice would advance each tween twice per frame.
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Engine::Engine::AfterUpdate().Subscribe(
        [] { Update(Engine::Time::DeltaTime(), Engine::Time::UnscaledDeltaTime()); });
    // A new engine starts with no tweens; nothing of the old one may fire into it.
    Engine::Engine::EngineShutdown().Subscribe([] {
        // Sets the flag directly instead of calling Kill, so no callback runs, while handles held
        // elsewhere still read as killed.
        for (auto& t : Playing()) t->_killed = true;
        Playing().clear();
    });
}

}  // namespace Tweening
