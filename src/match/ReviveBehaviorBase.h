#pragma once

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// Decides, for each counted death of the lives mode, whether and when the kart comes back and
// whether the local player first sees the death recap.
class ReviveBehaviorBase {
public:
    using Kart = TarnwellKartPhysics::Kart;

    virtual ~ReviveBehaviorBase() = default;

    // Once per counted death. `gameOver`: the owning peer has just counted the victim's last
    // life. `fadeInTime`: seconds of game time until the revive or the recap.
    virtual void ReviewHandler(Kart* victim, Kart* killer, bool gameOver, bool isMyKart, float fadeInTime) = 0;
};

}  // namespace Marvane
