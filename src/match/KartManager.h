#pragma once

#include <memory>
#include <vector>

#include "app/IService.h"
#include "karts/Kart.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {

class MatchmakingHelper;

// The kart service: the match's kart list, the own kart and the bot roster object. The spawning
// of karts comes with the match rules.
class KartManager : public Marvane::IService {
public:
    using Kart = TarnwellKartPhysics::Kart;

    KartManager();
    ~KartManager() override;

    // Creates the bot roster object.
    void Init() override;
    // The end of a match: the own kart and the kart list are let go and the roster is cleared.
    void Dispose() override;

    // The local player's kart, or none (in the menus, on the dedicated server, or once destroyed).
    Kart* MyKart() const { return _myKart.Get(); }
    // Binds the local player's kart and raises OnMyKartSpawned with it.
    void SetMyKart(Kart* kart) {
        _myKart = kart;
        if (kart) OnMyKartSpawned.Raise(kart);
    }
    Engine::Event<Kart*> OnMyKartSpawned;

    // Every kart of the match known to this peer; destroyed ones read as none until removed.
    const std::vector<Engine::Ref<Kart>>& Karts() const { return _karts; }
    // Appends to the list and raises OnKartAdded.
    void AddKart(Kart* kart);
    Engine::Event<Kart*> OnKartAdded;
    // Raised by Dispose, before the list is let go.
    Engine::Event<KartManager&> OnDispose;

    // The bot roster of the match (ExpectedBots); none before Init.
    Marvane::MatchmakingHelper* MatchmakingHelper() const { return _matchmakingHelper.get(); }

private:
    Engine::Ref<Kart> _myKart;
    std::vector<Engine::Ref<Kart>> _karts;
    std::unique_ptr<Marvane::MatchmakingHelper> _matchmakingHelper;
};

}  // namespace Marvane
