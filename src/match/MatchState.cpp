/*
 * Counts every kill raised by the karts it watches. The kart service announces each new kart,
 * OnKartAdded hooks its kill and destroy events, and Forget drops a kart once it is destroyed.
 * Karts added before construction are not picked up.
 */
#include "match/MatchState.h"

#include <algorithm>

#include "karts/Kart.h"
#include "match/KartKillProcessor.h"
#include "match/KartManager.h"

namespace Marvane {

MatchState::MatchState(KartManager& karts) : _karts(&karts) {
    std::weak_ptr<int> alive = _alive;
    _addedToken = karts.OnKartAdded.Subscribe([this, alive](TarnwellKartPhysics::Kart* kart) {
        if (!alive.expired()) OnKartAdded(kart);
    });
    _disposeToken = karts.OnDispose.Subscribe([this, alive](KartManager&) {
        if (!alive.expired()) LeaveKartManager();
    });
}

// Kart handlers hold a bare `this` with no liveness check, so they must be removed here from every
// kart that still exists.
MatchState::~MatchState() {
    for (Watched& watched : _watched) {
        if (TarnwellKartPhysics::Kart* kart = watched.kart.Get()) {
            kart->OnKill.Unsubscribe(watched.kill);
            kart->OnDestroyed.Unsubscribe(watched.destroyed);
        }
    }
}

// Only from the service's own dispose, while it is certainly there.
void MatchState::LeaveKartManager() {
    // Null once the service has been left, so a repeated call does nothing.
    if (_karts == nullptr) return;
    _karts->OnKartAdded.Unsubscribe(_addedToken);
    _karts->OnDispose.Unsubscribe(_disposeToken);
    _karts = nullptr;
}

void MatchState::OnKartAdded(TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr) return;
    Watched watched;
    watched.kart = Engine::Ref<TarnwellKartPhysics::Kart>(kart);
    watched.kill = kart->OnKill.Subscribe([this](const KartKillEventsParam&) { ++TotalKills; });
    watched.destroyed = kart->OnDestroyed.Subscribe([this](TarnwellKartPhysics::Kart* gone) { Forget(gone); });
    _watched.push_back(watched);
}

// Runs inside the kart's own destroy event, while the pointer can still be used to unsubscribe.
void MatchState::Forget(TarnwellKartPhysics::Kart* kart) {
    auto it = std::find_if(_watched.begin(), _watched.end(), [kart](const Watched& w) { return w.kart.Get() == kart; });
    if (it == _watched.end()) return;
    kart->OnKill.Unsubscribe(it->kill);
    kart->OnDestroyed.Unsubscribe(it->destroyed);
    _watched.erase(it);
}

}  // namespace Marvane
