#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

namespace Marvane {

// Shared helpers of the whole program: deferred calls hosted on the application root, the time
// texts, identifiers and the internet check. Holds no state.
class Utilities {
public:
    // ---- Deferred calls on the application root ---------------------------------------------
    // Keep the returned handle in a field and kill the previous one first
    // (`field = Utilities::KillSequence(field)`), so repeated requests never stack.

    // A sequence that invokes `call` after `delay` seconds of game time (real time when
    // `useUnscaledTime`); none when `call` is none.
    static Tweening::SequenceHandle DoActionDelayed(std::function<void()> call, float delay, bool useUnscaledTime = false);
    // A routine on the root that waits `delay` seconds (real or game time) and then invokes `call`.
    static Engine::RoutineHandle CallDelayed(std::function<void()> call, float delay, bool useUnscaledTime = false);
    // A routine on the root that lets `framesToSkip` frames pass, then invokes `call`; with 0 the
    // call happens inside this operation.
    static Engine::RoutineHandle DoActionNextFrame(std::function<void()> call, int framesToSkip = 1);
    // A routine on the root that invokes `call` at the end of the current frame.
    static Engine::RoutineHandle DoActionEndOfFrame(std::function<void()> call);
    // Kills the sequence without running its completion; always returns none.
    static Tweening::SequenceHandle KillSequence(const Tweening::SequenceHandle& sequence);
    // Starts the routine on the root; none for none (or when no root exists).
    static Engine::RoutineHandle StartCoroutine(Engine::Routine routine);
    // Stops that routine on the root; always returns none.
    static Engine::RoutineHandle KillCoroutine(const Engine::RoutineHandle& handle);

    // ---- Time texts ---------------------------------------------------------------------------
    // "1h 2m 5s"; the hours are left out when they are 0 and skipHours is set ("0m 59s").
    static std::string GetFormattedTime(int totalSeconds, bool skipHours);
    // Hours and minutes left in the current UTC day, as "{h}h {m}m" (23:59 UTC gives "0h 0m").
    static std::string GetTimeToNextDay();

    // ---- Identifiers, random, connectivity ----------------------------------------------------
    // sourceUrl + "_" + a new random version-4 identifier as 32 lower-case hex digits; empty
    // (logged) when the secure random source fails.
    static std::string GenerateID(std::string_view sourceUrl);
    // Each component drawn independently from the engine random in [0, range], both ends included.
    static Engine::Vector3 GetRandomVector3InRange(float range);
    // True when the platform reports the network as reachable by any carrier.
    static bool HasInternet();
};

}  // namespace Marvane
