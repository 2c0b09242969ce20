#pragma once

#include "platform/engine/Event.h"

namespace Marvane {

// "-autoplay": a headless test driver. It acts where a person would on the screens it knows:
// it accepts the terms, presses the guest button on the sign-in screen, continues with an
// existing account and presses the lobby's play button once; it logs each screen it meets
// ("AUTOPLAY: <dialog> opened") and the count of the matchmaking lobby ("AUTOPLAY: matchmaking
// lobby 20/20"). It never starts a hosting agent. Not for players.
class AutoPlay {
public:
    static constexpr const char* Switch = "-autoplay";

    // Follows the dialog stack once the registry is up; does nothing without the switch.
    static void StartIfAsked();
    static void Stop();

private:
    static inline Engine::EventToken _openedToken = 0;
    static inline Engine::EventToken _lobbyToken = 0;
};

}  // namespace Marvane
