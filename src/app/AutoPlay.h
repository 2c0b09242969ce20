#pragma once

#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// "-autoplay": a headless test driver. It acts where a person would on the screens it knows: it
// accepts the terms, presses the guest button on the sign-in screen, continues with an existing
// account and presses the lobby's play button once; it logs each screen it meets and leaves
// ("AUTOPLAY: <dialog> opened", "AUTOPLAY: <dialog> closed"; a popup's with the seconds since
// the start, "AUTOPLAY: popup <dialog> opened at 12.34 s"), the count of the matchmaking lobby
// ("AUTOPLAY: matchmaking lobby 20/20") and the seconds from pressing play to the match's start
// ("AUTOPLAY: match started 12.34 s after pressing play"). In a match the bot brain drives its own
// kart (the kart creator hands it over), it continues the death recap at once, leaves the station
// at once when that is the respawn screen, and logs the kart's position and speed every 5 s
// ("AUTOPLAY: own kart at x y z, N km/h"). When the results are shown it logs the leaderboard rows
// they were made from ("AUTOPLAY: row <rank> | <name> | <score>", the own row marked "| own") and
// quits with exit code 0. A match lost to a disconnect (its popup opened) logs no rows: back in
// the lobby it logs "AUTOPLAY: back in the lobby after a disconnect, no results" and quits with
// DisconnectedExitCode. It never starts a hosting agent. Not for players.
class AutoPlay {
public:
    static constexpr const char* Switch = "-autoplay";
    static constexpr int DisconnectedExitCode = 3;

    // Follows the dialog stack once the registry is up; does nothing without the switch.
    static void StartIfAsked();
    static void Stop();

    // The switch is on for this process.
    static bool IsOn();
    // The own kart, now driven by the brain: logs so, and its position every 5 s while it lives.
    static void DrivingOwnKart(TarnwellKartPhysics::Kart* kart);

private:
    static inline Engine::EventToken _popupToken = 0;
    static inline Engine::EventToken _popupClosedToken = 0;
    static inline Engine::EventToken _openedToken = 0;
    static inline Engine::EventToken _closedToken = 0;
    static inline Engine::EventToken _lobbyToken = 0;
    static inline Engine::EventToken _roundToken = 0;
    static inline Engine::EventToken _resultsToken = 0;
};

}  // namespace Marvane
