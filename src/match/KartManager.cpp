#include "match/KartManager.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "netsession/MatchmakingHelper.h"

namespace Marvane {

KartManager::KartManager() = default;
KartManager::~KartManager() = default;

void KartManager::Init() {
    _matchmakingHelper = std::make_unique<Marvane::MatchmakingHelper>(OptionalService<DataManager>());
}

void KartManager::Dispose() {
    OnDispose.Raise(*this);
    _myKart.Reset();
    _karts.clear();
    if (_matchmakingHelper) _matchmakingHelper->ExpectedBots.clear();
}

void KartManager::AddKart(Kart* kart) {
    if (kart == nullptr) return;
    _karts.emplace_back(kart);
    OnKartAdded.Raise(kart);
}

}  // namespace Marvane
