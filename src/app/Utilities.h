#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace Marvane {

// Shared helpers of the whole program: deferred calls hosted on the application root, the time
// texts, identifiers and the internet check. Holds no state.
class Utilities {
public:
    // ---- Deferred calls on the application root ---------------------------------------------
    // (DoActionDelayed, CallDelayed, DoActionNextFrame, DoActionEndOfFrame, KillSequence,
    //  StartCoroutine, KillCoroutine live here.)

    // ---- Time texts ---------------------------------------------------------------------------
    // "1h 2m 5s"; the hours are left out when they are 0 and skipHours is set ("0m 59s").
    static std::string GetFormattedTime(int totalSeconds, bool skipHours);
    // Hours and minutes left in the current UTC day, as "{h}h {m}m" (23:59 UTC gives "0h 0m").
    static std::string GetTimeToNextDay();

    // ---- Identifiers, random, connectivity ----------------------------------------------------
    // sourceUrl + "_" + a new random 128-bit identifier as 32 lower-case hex digits.
    static std::string GenerateID(std::string_view sourceUrl);
    // Each component drawn independently from the engine random in [0, range], both ends included.
    static Engine::Vector3 GetRandomVector3InRange(float range);
    // True when the platform reports the network as reachable by any carrier.
    static bool HasInternet();
};

}  // namespace Marvane
