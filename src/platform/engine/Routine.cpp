/*
 * Drives coroutines through the phases of a frame. Each awaitable fills in a RoutineWait, which
 * suspension copies onto the routine's state; the phase runners read it and resume the routines
 * that are due. Step is the one place that resumes a coroutine, and Finish destroys its frame
 * unless a step is still inside it. Stopped and finished entries stay in the list until a phase
 * sweeps them, so stopping a routine does not itself shift the list.
 */
#include "platform/engine/Routine.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {
// Frame deltas are floats summed in doubles; a wait of 0.5 s at 0.02 s frames must end on the 25th.
constexpr double kTimeSlack = 1e-5;
}

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->finished && !s->stopped;
}

void RoutineAwaitBase::await_suspend(Routine::Handle h) noexcept {
    if (RoutineState* s = h.promise().state) s->wait = std::move(wait);
}

WaitFrames::WaitFrames(int frames) {
    wait.kind = RoutineWait::Kind::Frames;
    // Negative counts are treated as 0. WaitFrames(2) made at frame 100 targets frame 102.
    wait.targetFrame = Time::FrameCount() + std::max(frames, 0);
}

WaitForSeconds::WaitForSeconds(float seconds) {
    wait.kind = RoutineWait::Kind::ScaledSeconds;
    wait.targetTime = Time::TimeSinceStart() + seconds;
}

WaitForSecondsRealtime::WaitForSecondsRealtime(float seconds) {
    wait.kind = RoutineWait::Kind::RealSeconds;
    wait.targetTime = Time::UnscaledTime() + seconds;
}

WaitForEndOfFrame::WaitForEndOfFrame() { wait.kind = RoutineWait::Kind::EndOfFrame; }

WaitForFixedUpdate::WaitForFixedUpdate() { wait.kind = RoutineWait::Kind::FixedStep; }

WaitUntil::WaitUntil(std::function<bool()> condition) {
    wait.kind = RoutineWait::Kind::Until;
    wait.until = std::move(condition);
}

WaitWhile::WaitWhile(std::function<bool()> condition) {
    wait.kind = RoutineWait::Kind::Until;
    // Turned into an Until wait with the result negated. An empty condition counts as already
    // over, just as an empty WaitUntil does in the frame phase.
    wait.until = [c = std::move(condition)] { return !c || !c(); };
}

// Starts the child during the parent's own step, before the parent suspends. The child inherits
// the parent's host, so both end with it.
Routine::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    Engine* engine = Engine::Current();
    if (!engine || !state) return ChildAwaiter{nullptr};
    RoutineScheduler& scheduler = engine->Routines();
    // The promise holds only a raw state pointer; the list supplies the shared owner that the
    // child's weak parent link needs.
    std::weak_ptr<RoutineState> self;
    for (auto& s : scheduler._routines)
        if (s.get() == state) self = s;
    return ChildAwaiter{scheduler.StartState(state->host, std::move(child), self)};
}

// A child that finished within its first step lets the parent carry on without suspending.
bool Routine::ChildAwaiter::await_ready() const noexcept { return !child || child->finished || child->stopped; }

void Routine::ChildAwaiter::await_suspend(Routine::Handle h) noexcept {
    if (RoutineState* s = h.promise().state) {
        s->wait = RoutineWait{};
        s->wait.kind = RoutineWait::Kind::Child;
        s->wait.child = child;
    }
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    return RoutineHandle(StartState(host, std::move(routine), {}));
}

std::shared_ptr<RoutineState> RoutineScheduler::StartState(Component* host, Routine routine,
                                                           std::weak_ptr<RoutineState> parent) {
    // An empty routine gives a null state, so its handle reads as not running.
    if (!routine) return nullptr;
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    // Must be set before the first step, since await_suspend records the wait through it.
    state->handle.promise().state = state.get();
    state->host = host;
    // The life record tells whether the host still exists without touching the host pointer.
    if (host) state->hostLife = host->Life();
    state->parent = std::move(parent);
    // Listed before the first step, because a child awaited in that step looks its parent up here.
    _routines.push_back(state);
    Step(state);  // the first step runs inside the start call
    return state;
}

bool RoutineScheduler::HostLive(const RoutineState& s) const {
    if (!s.host) return true;
    auto life = s.hostLife.lock();
    return life && life->alive;
}

void RoutineScheduler::Step(const std::shared_ptr<RoutineState>& s) {
    if (s->finished || s->stopped || !s->handle) return;
    // Cleared before resuming, so the wait recorded during this step is the one that remains.
    s->wait = RoutineWait{};
    // While this is set, a routine that stops itself is only marked: destroying a coroutine that
    // is not suspended is undefined behaviour. The frame is released below once resume returns.
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->stopped || s->handle.done()) {
        // A stopped child does not resume its parent here; the parent's Child wait comes due in a
        // frame phase instead. A child that completes inside the co_await that started it does not
        // either, since the parent's wait is still None at that point.
        const bool completed = !s->stopped;
        Finish(*s);
        // A parent waiting on this routine goes on at once, in the same frame, as if the child's
        // steps had been its own.
        if (completed)
            if (auto parent = s->parent.lock();
                parent && parent->wait.kind == RoutineWait::Kind::Child && parent->wait.child == s && HostLive(*parent))
                Step(parent);
    }
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (s.running) return;  // destroyed once its current step returns
    if (s.handle.done()) s.finished = true;
    if (s.handle) {
        s.handle.destroy();
        s.handle = {};
    }
    s.wait = RoutineWait{};
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.State();
    if (!s || s->finished || s->stopped) return;
    // Marked before its children are visited. Stopping runs down to children and their children,
    // but not up to the parent.
    s->stopped = true;
    for (auto& other : _routines)
        if (!other->stopped && !other->finished && other->parent.lock() == s) Stop(RoutineHandle(other));
    Finish(*s);
}

void RoutineScheduler::StopAll(const Component* host) {
    std::vector<std::shared_ptr<RoutineState>> snapshot = _routines;
    for (auto& s : snapshot)
        if (s->host == host && !s->finished && !s->stopped) Stop(RoutineHandle(s));
}

void RoutineScheduler::Sweep() {
    // An entry still inside a step is kept, since its coroutine frame has yet to be released.
    std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) {
        return (s->finished || s->stopped) && !s->running;
    });
}

void RoutineScheduler::RunFramePhase() {
    // Steps may start routines, which would invalidate iterators of the live list. New ones are
    // not in this copy; they have already had their first step inside the start call.
    std::vector<std::shared_ptr<RoutineState>> snapshot = _routines;
    const std::int64_t frame = Time::FrameCount();
    const double scaled = Time::TimeSinceStart();
    const double unscaled = Time::UnscaledTime();
    for (auto& s : snapshot) {
        if (s->finished || s->stopped) continue;
        // Tested before the wait, so a condition that captures the host is not called after the
        // host is gone.
        if (!HostLive(*s)) {
            Stop(RoutineHandle(s));
            continue;
        }
        bool due = false;
        switch (s->wait.kind) {
            case RoutineWait::Kind::None: due = true; break;
            case RoutineWait::Kind::Frames: due = frame >= s->wait.targetFrame; break;
            case RoutineWait::Kind::ScaledSeconds: due = scaled + kTimeSlack >= s->wait.targetTime; break;
            case RoutineWait::Kind::RealSeconds: due = unscaled + kTimeSlack >= s->wait.targetTime; break;
            case RoutineWait::Kind::Until: due = !s->wait.until || s->wait.until(); break;
            case RoutineWait::Kind::Child: due = !s->wait.child || s->wait.child->finished || s->wait.child->stopped; break;
            // End-of-frame and fixed-step waits are never due here; their own phases resume them.
            default: break;
        }
        if (due) Step(s);
    }
    Sweep();
}

void RoutineScheduler::RunEndOfFramePhase() {
    std::vector<std::shared_ptr<RoutineState>> snapshot = _routines;
    for (auto& s : snapshot) {
        if (s->finished || s->stopped || s->wait.kind != RoutineWait::Kind::EndOfFrame) continue;
        if (!HostLive(*s)) {
            Stop(RoutineHandle(s));
            continue;
        }
        // Several end-of-frame waits resume in the order the routines were started.
        Step(s);
    }
    Sweep();
}

void RoutineScheduler::RunFixedStepPhase() {
    std::vector<std::shared_ptr<RoutineState>> snapshot = _routines;
    for (auto& s : snapshot) {
        if (s->finished || s->stopped || s->wait.kind != RoutineWait::Kind::FixedStep) continue;
        if (!HostLive(*s)) {
            Stop(RoutineHandle(s));
            continue;
        }
        Step(s);
    }
    Sweep();
}

void RoutineScheduler::Clear() {
    for (auto& s : _routines) {
        // No parent is resumed from here. A routine in the middle of a step keeps its frame, and
        // Step releases it when resume returns.
        s->stopped = true;
        if (s->handle && !s->running) {
            s->handle.destroy();
            s->handle = {};
        }
    }
    _routines.clear();
}

}  // namespace Engine
