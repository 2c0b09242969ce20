/*
 * Drives the frame loop: each frame moves the clocks, runs queued Starts, walks the ticking
 * components for each phase with routines and hooks in between, and ends with scene work and
 * queued destroys. Queues and walk entries carry a shared life record, tested before the object is
 * used, because callbacks may destroy objects along the way. The walk's list is reused until the
 * tick-list generation moves on.
 */
#include "platform/engine/Engine.h"

#include <thread>
#include <type_traits>

#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TickList.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {
Engine* g_current = nullptr;
bool g_unpacedRequested = false;

// 2026-01-01 12:00:00 UTC: where a manual clock starts, so tests see the same dates every run.
constexpr std::int64_t kManualEpochSeconds = 1767268800;
}  // namespace

// Function-local statics are built on first use, so even a subscription made during static
// initialisation finds a ready event.
Event<>& Engine::BeforeFrame() {
    static Event<> e;
    return e;
}
Event<>& Engine::FixedStepPhysics() {
    static Event<> e;
    return e;
}
Event<>& Engine::AfterUpdate() {
    static Event<> e;
    return e;
}
Event<>& Engine::EndOfFrame() {
    static Event<> e;
    return e;
}
Event<>& Engine::EngineShutdown() {
    static Event<> e;
    return e;
}

Engine::Engine(EngineOptions options) : _options(options), _realStart(std::chrono::steady_clock::now()) {
    if (g_current) Debug::LogError("A second engine was created while one is running; the new one takes over.");
    g_current = this;
    Time::State& t = Time::Internal();
    t = Time::State{};
    t.fixedDeltaTime = options.fixedDeltaTime;
    t.manual = options.manualClock;
    if (options.manualClock) {
        t.manualUtc = WallTime(std::chrono::seconds(kManualEpochSeconds));
        t.manualRealtime = 0;
        t.localOffsetSeconds = 0;
    }
    Application::ResetQuit();
    TickListChanged();
}

Engine::~Engine() {
    Shutdown();
    // A newer engine may have taken over, and its pointer must stay.
    if (g_current == this) g_current = nullptr;
    Time::Internal().manual = false;
}

Engine* Engine::Current() { return g_current; }

void Engine::RequestUnpacedFrame() { g_unpacedRequested = true; }

void Engine::QueueDestroy(Object* object) { _destroyQueue.push_back(object->Life()); }

void Engine::QueueStart(Component* component) { _startQueue.emplace_back(component->Life(), component); }

void Engine::RunStarts() {
    if (_startQueue.empty()) return;
    // Taken out first, because a Start can enable other components and so add to _startQueue;
    // those wait for the next RunStarts instead of upsetting this loop.
    auto queue = std::move(_startQueue);
    _startQueue.clear();
    for (auto& [life, c] : queue) {
        if (!life->alive) continue;
        if (c->isActiveAndEnabled())
            c->RunStartIfNeeded();
        else if (!c->started() && c->_enabledCalled)
            _startQueue.emplace_back(life, c);
        // A component disabled or inactive before its Start is queued again by its next OnEnable;
        // keeping it here would carry every such component through every frame and fixed step.
    }
}

struct Engine::TickEntry {
    std::shared_ptr<ObjectLife> life;
    Component* component;
    unsigned phases;  // the per-frame callbacks it may have work in (Component::kFixedPhase...)
};

namespace {
constexpr unsigned kFixedPhase = Component::kFixedPhase, kUpdatePhase = Component::kUpdatePhase,
                   kLatePhase = Component::kLatePhase, kAllPhases = Component::kAllPhases;

struct FixedPhase {
    static constexpr unsigned kPhase = kFixedPhase;
    void operator()(Component* c) const { c->FixedUpdate(); }
};
struct UpdatePhase {
    static constexpr unsigned kPhase = kUpdatePhase;
    void operator()(Component* c) const { c->Update(); }
};
struct LatePhase {
    static constexpr unsigned kPhase = kLatePhase;
    void operator()(Component* c) const { c->LateUpdate(); }
};

// The phase a walk's callback runs; a callback of none (the application callbacks) runs on all.
template <typename F>
constexpr unsigned PhaseOf() {
    if constexpr (requires { F::kPhase; })
        return F::kPhase;
    else
        return kAllPhases;
}
}  // namespace

template <typename Fn>
void Engine::ForEachActiveComponent(Fn&& fn, bool ticking) {
    auto eligible = [ticking](Component* c) {
        return c->enabled() && !c->IsDestroyPending() && (!ticking || (c->started() && c->WantsUpdate()));
    };
    // Application callbacks also reach components that have not started or want no updates. Each
    // target is checked again before its call, since an earlier one may have destroyed or disabled
    // it.
    if (!ticking) {
        std::vector<TickEntry> targets;
        for (Scene* scene : _scenes.LoadedScenes())
            for (auto& object : scene->_objects) {
                GameObject* go = object.get();
                if (!go->IsAlive() || go->IsDestroyPending() || !go->activeInHierarchy()) continue;
                for (auto& c : go->Components())
                    if (eligible(c.get())) targets.push_back({c->Life(), c.get(), kAllPhases});
            }
        for (auto& [life, c, phases] : targets)
            if (life->alive && c->isActiveAndEnabled()) fn(c);
        return;
    }
    // Gathering walks every object of every scene (thousands of scenery objects on a map), while
    // the list changes only when objects come and go or change state: gather only then.
    const std::uint64_t generation = TickListGeneration();
    if (_tickGeneration != generation || !_tickEntries) {
        // A count above one means a walk further up the stack still reads the old vector, so this
        // gather fills a new one; otherwise the storage is reused.
        if (!_tickEntries || _tickEntries.use_count() > 1) _tickEntries = std::make_shared<std::vector<TickEntry>>();
        std::vector<TickEntry>& targets = *_tickEntries;
        targets.clear();
        for (Scene* scene : _scenes.LoadedScenes())
            for (auto& object : scene->_objects) {
                GameObject* go = object.get();
                if (!go->IsAlive() || go->IsDestroyPending() || !go->activeInHierarchy()) continue;
                // Known idle phases are left out: a component that reached the base FixedUpdate
                // (1) and Update (2) has idle bits 3, and 7 & ~3 leaves 4, LateUpdate alone.
                for (auto& c : go->Components())
                    if (eligible(c.get()))
                        targets.push_back({c->Life(), c.get(), kAllPhases & ~c->idlePhases()});
            }
        _tickGeneration = generation;
    }
    const std::shared_ptr<std::vector<TickEntry>> entries = _tickEntries;
    // Every entry was alive, active and enabled when gathered; only a change since (which moves
    // the generation on) can have undone that, so the check is needed only after one.
    constexpr unsigned phase = PhaseOf<std::decay_t<Fn>>();
    for (TickEntry& entry : *entries) {
        if (!(entry.phases & phase)) continue;
        Component* c = entry.component;
        if (TickListGeneration() != generation && !(entry.life->alive && c->isActiveAndEnabled())) continue;
        // Without this reset, a lone component whose base Update ran last would still match after
        // its own LateUpdate override, and that phase would be dropped.
        Component::s_reachedIdle = nullptr;
        fn(c);
        // Compared by address only: the call may have destroyed the component.
        if (Component::s_reachedIdle == c) entry.phases &= ~phase;
    }
}

void Engine::RunFrame(float unscaledDeltaSeconds) {
    if (_shutDown) return;
    Time::State& t = Time::Internal();
    float dt = unscaledDeltaSeconds < 0 ? 0 : unscaledDeltaSeconds;
    if (t.manual) {
        t.manualRealtime += dt;
        t.manualUtc += std::chrono::microseconds(static_cast<std::int64_t>(dt * 1e6));
    }
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    // With the default cap of 1/3 s, a 1 s stall at time scale 1 adds about 0.333 s to game time,
    // some 16 steps of 0.02 s, while unscaledTime gets the full second.
    float scaled = std::min(dt, maximumDeltaTime) * t.timeScale;
    t.deltaTime = scaled;
    t.frameDeltaTime = scaled;
    t.time += scaled;
    t.unscaledTime += dt;

    BeforeFrame().Raise();
    RunStarts();

    _fixedAccumulator += scaled;
    const double fixedDt = t.fixedDeltaTime;
    // Whole steps are taken and the rest is carried over: 0.05 s at 0.02 s a step gives two steps
    // and leaves 0.01 s. The tolerance lets a step through when rounding leaves the sum just
    // short. The step length must be above zero for the loop to end.
    while (_fixedAccumulator + 1e-7 >= fixedDt) {
        _fixedAccumulator -= fixedDt;
        t.inFixedStep = true;
        t.fixedTime += fixedDt;
        t.deltaTime = t.fixedDeltaTime;
        ForEachActiveComponent(FixedPhase{});
        FixedStepPhysics().Raise();
        _routines.RunFixedStepPhase();
        t.inFixedStep = false;
        // deltaTime held the step length during the step; the frame's value has to be back before
        // Start and Update read it.
        t.deltaTime = scaled;
        RunStarts();
    }
    // The tolerance can take the sum slightly below zero, which would otherwise be carried into
    // the next frame as a debt.
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;

    ForEachActiveComponent(UpdatePhase{});
    _routines.RunFramePhase();
    AfterUpdate().Raise();
    ForEachActiveComponent(LatePhase{});
    _routines.RunEndOfFramePhase();
    EndOfFrame().Raise();
    _scenes.Tick();
    ProcessDestroys();
}

void Engine::ProcessDestroys() {
    // Destroy callbacks may queue further objects, so batches are taken until none is left.
    while (!_destroyQueue.empty()) {
        auto queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto& life : queue)
            if (life->alive && life->object) life->object->DestroyNow();
    }
}

int Engine::RunRealTime(std::optional<double> quitAfterSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    for (;;) {
        const auto frameStart = Clock::now();
        // Measured from frame start to frame start, so it includes the last sleep; the first frame
        // gets nearly zero.
        float dt = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        // Cleared before the frame, so a request counts for one frame and loading work has to ask
        // again in each.
        g_unpacedRequested = false;
        RunFrame(dt);
        if (Application::QuitRequested()) break;
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (quitAfterSeconds && elapsed >= *quitAfterSeconds) break;
        int fps = Application::TargetFrameRate();
        // At 60 fps a frame that took 5 ms sleeps about 11.7 ms; one that overran its 16.7 ms goes
        // straight on.
        if (fps > 0 && !g_unpacedRequested)
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / fps));
    }
    SendApplicationQuit();
    return Application::ExitCode();
}

void Engine::SendApplicationFocus(bool hasFocus) {
    ForEachActiveComponent([hasFocus](Component* c) { c->OnApplicationFocus(hasFocus);  }, false);
}

void Engine::SendApplicationPause(bool paused) {
    ForEachActiveComponent([paused](Component* c) { c->OnApplicationPause(paused);  }, false);
}

void Engine::SendApplicationQuit() {
    ForEachActiveComponent([](Component* c) { c->OnApplicationQuit();  }, false);
}

void Engine::Shutdown() {
    if (_shutDown) return;
    // Set before any callback runs, so a Shutdown or RunFrame called from an OnDestroy returns at
    // once.
    _shutDown = true;
    ProcessDestroys();
    _scenes.DestroyAll();
    _routines.Clear();
    // OnDisable and OnDestroy may have queued more work during the teardown; it is dropped, not
    // run.
    _startQueue.clear();
    _destroyQueue.clear();
    EngineShutdown().Raise();
    _tickEntries.reset();
    TickListChanged();
}

void Engine::AdvanceManualClock(double seconds) {
    Time::State& t = Time::Internal();
    // Ignored on a real clock. The fixed-step accumulator is left alone, so no fixed step comes
    // due from this.
    if (!t.manual) return;
    t.manualRealtime += seconds;
    t.manualUtc += std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
}

void Engine::SetManualUtc(WallTime utc) {
    Time::State& t = Time::Internal();
    if (t.manual) t.manualUtc = utc;
}

}  // namespace Engine
