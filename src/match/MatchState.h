#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class KartManager;

// The kills of the whole match as this peer saw them classified (first blood reads it). Lives
// from round start to round finish.
class MatchState {
public:
    explicit MatchState(KartManager& karts);
    ~MatchState();
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;

    // At round finish.
    void Dispose() { TotalKills = 0; }

    int TotalKills = 0;

private:
    struct Watched {
        Engine::Ref<TarnwellKartPhysics::Kart> kart;
        Engine::EventToken kill = 0;
        Engine::EventToken destroyed = 0;
    };
    void OnKartAdded(TarnwellKartPhysics::Kart* kart);
    void Forget(TarnwellKartPhysics::Kart* kart);
    void LeaveKartManager();

    KartManager* _karts;
    Engine::EventToken _addedToken = 0;
    Engine::EventToken _disposeToken = 0;
    std::vector<Watched> _watched;
    // The kart service may outlive this record without a dispose in between (or go first): its
    // handlers check this instead of being removed from a service that may be gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
