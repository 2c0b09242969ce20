#pragma once

#include <set>
#include <string>

#include "platform/engine/Log.h"

namespace Marvane {

// A step that calls into a part of the game this build does not have yet (the HUD, the kart
// camera, the kart's audio, the bot driver...): skipped, and said once per process.
inline void LogMissingPartOnce(const std::string& call) {
    static std::set<std::string> logged;
    if (logged.insert(call).second) Engine::Debug::LogWarning(call + " is not available in this build; skipped");
}

}  // namespace Marvane
