#pragma once

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// The death rules of one match, picked by the kart service from the match mode. This much is the
// registry of karts it watches and the death notice; the deaths themselves come with the death
// rules.
class DeathController {
public:
    using Kart = TarnwellKartPhysics::Kart;

    virtual ~DeathController() = default;

    // Starts watching the kart (once; a second call keeps one entry).
    virtual void Register(Kart* kart);
    // Stops watching the kart.
    virtual void UnRegister(Kart* kart);
    // The end of the controller's match: every kart is let go and the listeners are dropped.
    virtual void Dispose();

    bool IsRegistered(const Kart* kart) const;
    // The watched karts that still exist.
    std::vector<Kart*> Karts() const;

    // Raised with the kart once its kill animation has ended.
    Engine::Event<Kart*> OnDeath;
    // Raised on a client when at most one player is left standing.
    Engine::Event<> OnLastPlayerDied;

protected:
    std::vector<Engine::Ref<Kart>> _karts;
};

// The first death defeats the player.
class DeathControllerClassic : public DeathController {};

// Lives and revives.
class DeathControllerImmortal : public DeathController {
public:
    // Sets the kart's player's lives for the match; nothing until the lives rules exist.
    void UpdateMaxDeathCount(Kart* /*kart*/) {}
};

// The tutorial's deaths: the own kart comes back at once.
class DeathControllerTutorial : public DeathController {};

}  // namespace Marvane
