#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class Component;
struct RoutineState;

// What a suspended routine waits for before its next step.
struct RoutineWait {
    enum class Kind { None, Frames, ScaledSeconds, RealSeconds, EndOfFrame, FixedStep, Until, Child };
    Kind kind = Kind::None;
    std::int64_t targetFrame = 0;
    double targetTime = 0;
    std::function<bool()> until;  // Until: resume when true
    std::shared_ptr<RoutineState> child;
};

// A resumable routine: a C++20 coroutine returning Routine, started on a host component.
//   Engine::Routine Blink(...) { co_await Engine::WaitForSeconds(0.5f); ... }
// `co_await` of another Routine runs it as a child and resumes when it has finished.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    explicit operator bool() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

    struct ChildAwaiter;

    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }  // a throwing routine is a programming error
        template <typename Awaitable>
        Awaitable&& await_transform(Awaitable&& a) { return std::forward<Awaitable>(a); }
        ChildAwaiter await_transform(Routine child);
    };

private:
    Handle _handle;
};

// Handle of a running routine; reads as not running once it finished or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _state(std::move(s)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::shared_ptr<RoutineState> State() const { return _state.lock(); }

private:
    std::weak_ptr<RoutineState> _state;
};

struct RoutineState {
    Routine::Handle handle;
    Component* host = nullptr;
    std::weak_ptr<struct ObjectLife> hostLife;
    RoutineWait wait;
    bool finished = false;
    bool stopped = false;
    bool running = false;  // inside a step right now
    std::weak_ptr<RoutineState> parent;
};

// Base of the awaitables below: records the wait on the routine's state.
struct RoutineAwaitBase {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Lets `frames` frames pass (1 resumes in the next frame).
struct WaitFrames : RoutineAwaitBase {
    explicit WaitFrames(int frames = 1);
};
inline WaitFrames NextFrame() { return WaitFrames(1); }
// Scaled game seconds: does not advance while the time scale is 0.
struct WaitForSeconds : RoutineAwaitBase {
    explicit WaitForSeconds(float seconds);
};
// Unscaled real seconds.
struct WaitForSecondsRealtime : RoutineAwaitBase {
    explicit WaitForSecondsRealtime(float seconds);
};
// After the frame's late update and drawing, before end-of-frame destruction.
struct WaitForEndOfFrame : RoutineAwaitBase {
    WaitForEndOfFrame();
};
// After the next physics step.
struct WaitForFixedUpdate : RoutineAwaitBase {
    WaitForFixedUpdate();
};
// Checked once per frame, after Update.
struct WaitUntil : RoutineAwaitBase {
    explicit WaitUntil(std::function<bool()> condition);
};
struct WaitWhile : RoutineAwaitBase {
    explicit WaitWhile(std::function<bool()> condition);
};

struct Routine::ChildAwaiter {
    std::shared_ptr<RoutineState> child;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Runs the routines of one engine: steps them in the frame's phases.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Component* host, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* host);
    // Resumes every routine whose wait of that phase is over.
    void RunFramePhase();
    void RunEndOfFramePhase();
    void RunFixedStepPhase();
    std::size_t Count() const { return _routines.size(); }
    void Clear();

private:
    std::shared_ptr<RoutineState> StartState(Component* host, Routine routine, std::weak_ptr<RoutineState> parent);
    void Step(const std::shared_ptr<RoutineState>& s);
    void Finish(RoutineState& s);
    bool HostLive(const RoutineState& s) const;
    void Sweep();
    friend struct Routine::ChildAwaiter;
    friend struct Routine::promise_type;
    std::vector<std::shared_ptr<RoutineState>> _routines;
};

}  // namespace Engine
