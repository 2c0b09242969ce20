#pragma once

#include "platform/engine/Event.h"

namespace Marvane {

// "-autoplay": a headless test driver. It acts where a person would on the screens it knows:
// it accepts the terms, presses the guest button on the sign-in screen and continues with an
// existing account, and logs each screen it meets ("AUTOPLAY: <dialog> opened"). It never starts
// a hosting agent. Not for players.
class AutoPlay {
public:
    static constexpr const char* Switch = "-autoplay";

    // Follows the dialog stack once the registry is up; does nothing without the switch.
    static void StartIfAsked();
    static void Stop();

private:
    static inline Engine::EventToken _openedToken = 0;
};

}  // namespace Marvane
