#pragma once

#include "app/IService.h"
#include "karts/Kart.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {

// The kart service. This much is what the application frame reads: the local player's kart. The
// spawning of karts comes with the match rules.
class KartManager : public Marvane::IService {
public:
    using Kart = TarnwellKartPhysics::Kart;

    void Init() override {}
    void Dispose() override { _myKart.Reset(); }

    // The local player's kart, or none (in the menus, or once it is destroyed).
    Kart* MyKart() const { return _myKart.Get(); }
    // Binds the local player's kart and raises OnMyKartSpawned with it.
    void SetMyKart(Kart* kart) {
        _myKart = kart;
        if (kart) OnMyKartSpawned.Raise(kart);
    }
    Engine::Event<Kart*> OnMyKartSpawned;

private:
    Engine::Ref<Kart> _myKart;
};

}  // namespace Marvane
