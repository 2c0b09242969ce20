#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace Engine {

class Component;
class GameObject;

struct EngineOptions {
    // Manual clock: real time and the wall clock move only with RunFrame and the test's clock.
    bool manualClock = false;
    float fixedDeltaTime = 0.02f;
};

// The frame loop. One engine exists at a time (Current()); it owns the scenes and the routines.
//
// RunFrame(dt) order:
//   BeforeFrame (pollers: HTTP, network) -> pending Starts -> the fixed steps due
//   (FixedUpdate, FixedStepPhysics, routines waiting for the physics step) -> Update ->
//   routines (frames, seconds, conditions) -> AfterUpdate (tweens) -> LateUpdate ->
//   EndOfFrame routines and hooks -> scene operations -> destroys that were asked for.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // Runs one frame of `unscaledDeltaSeconds` real seconds.
    void RunFrame(float unscaledDeltaSeconds);
    // Runs frames paced to Application::TargetFrameRate() (unpaced when it is -1) until quit is
    // requested or, when given, `quitAfterSeconds` of real time have passed (0 runs one frame).
    // Then sends the quit callbacks. Returns the exit code.
    int RunRealTime(std::optional<double> quitAfterSeconds = std::nullopt);

    // Sends the application callbacks to every active component, like the platform would.
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    // Quit callbacks then destruction of every scene and object (OnDisable, OnDestroy).
    void Shutdown();

    SceneSystem& Scenes() { return _scenes; }
    RoutineScheduler& Routines() { return _routines; }

    // Moves the manual clock's wall clock and real time without running frames.
    void AdvanceManualClock(double seconds);
    void SetManualUtc(WallTime utc);

    // Hooks for platform layers; process-wide, so a layer can subscribe before an engine exists.
    static Event<>& BeforeFrame();
    static Event<>& FixedStepPhysics();
    static Event<>& AfterUpdate();
    static Event<>& EndOfFrame();
    // Raised when an engine shuts down, after all objects are gone: layers drop their state.
    static Event<>& EngineShutdown();

    // Asks the real-time loop to start the next frame without waiting for the frame rate:
    // loading work (scene and asset operations in progress) runs as fast as it can, so start-up
    // and scene changes are not stretched by the pacing meant for steady play.
    static void RequestUnpacedFrame();

    // Internal: objects whose destruction takes effect at the end of this frame.
    void QueueDestroy(class Object* object);
    void QueueStart(Component* component);
    void ProcessDestroys();

    // Seconds the largest frame may count as, so a stalled frame does not run away.
    float maximumDeltaTime = 1.0f / 3.0f;

private:
    void RunStarts();
    template <typename Fn>
    void ForEachActiveComponent(Fn&& fn, bool ticking = true);

    // The components a tick walks, as of the tick-list generation they were gathered at. Shared
    // so a walk that runs while another gathers afresh keeps the list it started with.
    struct TickEntry;
    std::shared_ptr<std::vector<TickEntry>> _tickEntries;
    std::uint64_t _tickGeneration = 0;

    EngineOptions _options;
    SceneSystem _scenes;
    RoutineScheduler _routines;
    std::vector<std::shared_ptr<struct ObjectLife>> _destroyQueue;
    std::vector<std::pair<std::shared_ptr<struct ObjectLife>, Component*>> _startQueue;
    double _fixedAccumulator = 0;
    bool _shutDown = false;
    std::chrono::steady_clock::time_point _realStart;
};

}  // namespace Engine
