#pragma once

#include <chrono>
#include <cstdint>

namespace Engine {

// Wall-clock instant in UTC, with 100-ns resolution like the backend's tick counts.
using WallClock = std::chrono::system_clock;
using WallTime = std::chrono::time_point<WallClock, std::chrono::microseconds>;

// The engine clock as game code reads it. All values are in seconds. The frame loop (Engine)
// advances it; tests drive it through ManualClock, which also moves the wall clock.
class Time {
public:
    // Scaled seconds of the current frame (0 while TimeScale is 0); inside a fixed step it is the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled game time since start, in seconds.
    static double TimeSinceStart();
    static double UnscaledTime();
    // Seconds since the process (or the test's engine) started, independent of frames.
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Seconds per fixed step, usually 0.02.
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Scaled time at the start of the current fixed step.
    static double FixedTime();
    static std::int64_t FrameCount();
    // Scaled seconds since the last scene load finished (single or additive).
    static double TimeSinceLevelLoad();
    static bool InFixedStep();

    // Current wall clock in UTC, and in the machine's local time zone.
    static WallTime UtcNow();
    static WallTime LocalNow();
    // Offset of local time from UTC, in seconds.
    static std::int64_t LocalOffsetSeconds();

    // Internal: used by the frame loop and the manual clock.
    struct State;
    static State& Internal();
};

struct Time::State {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    float frameDeltaTime = 0;
    double levelLoadTime = 0;  // scaled frame delta kept while a fixed step overrides DeltaTime
    // When set, the wall clock and real time are manual: they move only with the test's clock.
    bool manual = false;
    WallTime manualUtc{};
    double manualRealtime = 0;
    std::int64_t localOffsetSeconds = 0;
};

}  // namespace Engine
