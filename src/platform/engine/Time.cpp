/*
 * Keeps one process-wide clock state that the getters read and other code writes through
 * Internal(). Frame values come straight from that state. Real time, wall time and the local
 * offset come from the system, unless `manual` is set and the state supplies them too.
 */
#include "platform/engine/Time.h"

#include <ctime>

namespace Engine {

namespace {
Time::State g_state;
const auto g_processStart = std::chrono::steady_clock::now();

// Worked out afresh on each call; tm_gmtoff includes daylight saving when in force.
std::int64_t MachineLocalOffset() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}
}  // namespace

Time::State& Time::Internal() { return g_state; }

float Time::DeltaTime() { return g_state.deltaTime; }
float Time::UnscaledDeltaTime() { return g_state.unscaledDeltaTime; }
// Inside a fixed step this is the step's own time, and TimeSinceLevelLoad follows it.
double Time::TimeSinceStart() { return g_state.inFixedStep ? g_state.fixedTime : g_state.time; }
double Time::UnscaledTime() { return g_state.unscaledTime; }
float Time::TimeScale() { return g_state.timeScale; }
void Time::SetTimeScale(float scale) { g_state.timeScale = scale < 0 ? 0 : scale; }
float Time::FixedDeltaTime() { return g_state.fixedDeltaTime; }
// Zero or less is ignored and the old step stays, whereas SetTimeScale turns a negative into 0.
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0) g_state.fixedDeltaTime = seconds;
}
double Time::FixedTime() { return g_state.fixedTime; }
std::int64_t Time::FrameCount() { return g_state.frameCount; }
double Time::TimeSinceLevelLoad() { return TimeSinceStart() - g_state.levelLoadTime; }
bool Time::InFixedStep() { return g_state.inFixedStep; }

double Time::RealtimeSinceStartup() {
    if (g_state.manual) return g_state.manualRealtime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
}

WallTime Time::UtcNow() {
    if (g_state.manual) return g_state.manualUtc;
    return std::chrono::time_point_cast<std::chrono::microseconds>(WallClock::now());
}

std::int64_t Time::LocalOffsetSeconds() {
    if (g_state.manual) return g_state.localOffsetSeconds;
    return MachineLocalOffset();
}

// The instant itself is shifted, so its UTC fields read as local time.
WallTime Time::LocalNow() { return UtcNow() + std::chrono::seconds(LocalOffsetSeconds()); }

}  // namespace Engine
