#pragma once

#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class MatchPlayerBehaviour;

// A fired projectile's object: its weapon kind, the kart that fired it, and whether this peer
// moves it (the firing peer) or only follows its replicated transform.
class SpawnedProjectile : public Engine::Component {
public:
    // The projectile's weapon kind.
    PowerupType powerupType = PowerupType::None;
    // This peer fired it: only here does it move itself and destroy its object at the end.
    bool IsOwner = false;

    // Binds the projectile to the kart that fired it and that kart's player.
    void Setup(TarnwellKartPhysics::Kart* caster);
    // None before Setup, or once the caster's kart is gone.
    TarnwellKartPhysics::Kart* Caster() const { return _caster.Get(); }
    MatchPlayerBehaviour* CasterPlayer() const { return _casterPlayer.Get(); }

    bool WantsUpdate() const override { return false; }

private:
    Engine::Ref<TarnwellKartPhysics::Kart> _caster;
    Engine::Ref<MatchPlayerBehaviour> _casterPlayer;
};

}  // namespace Marvane
