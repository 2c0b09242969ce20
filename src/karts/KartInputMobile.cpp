/*
 * Copies the shared touch input into the bridge's targets and forwards it through
 * KartInput::Update once the round, health and movement checks pass; on a failed check the targets
 * stay as they were too.
 */
#include "karts/KartInputMobile.h"

#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "karts/KartInputPlayer.h"
#include "match/GameplayManager.h"

namespace TarnwellKartPhysics {

void KartInputMobile::Start() { _gameplayManager = Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>(); }

void KartInputMobile::Update() {
    if (_gameplayManager == nullptr || !_gameplayManager->RoundStarted()) return;
    if (theKart == nullptr || !theKart->Health || !theKart->Health->IsAlive() || !theKart->VehicleStatus.CanMove) return;
    KartInputPlayer::CopyMobileInput(*this);
    KartInput::Update();
}

}  // namespace TarnwellKartPhysics
