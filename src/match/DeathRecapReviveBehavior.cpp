/*
 * Decides after a death who sees the recap and who is revived, and does either after a delay
 * through the owner's list of delayed calls. The own kart never reaches OnResult from here: its
 * path ends with the recap dialog open.
 */
#include "match/DeathRecapReviveBehavior.h"

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "karts/Kart.h"
#include "karts/KartCameraManager.h"
#include "match/DeathController.h"

namespace Marvane {

DeathRecapReviveBehavior::DeathRecapReviveBehavior(DeathController& owner, Dialogs::DialogManager* dialogManager,
                                                   std::function<void(Kart*)> onResult)
    : OnResult(std::move(onResult)), _deathControllerImmortal(owner), _dialogManager(dialogManager) {}

void DeathRecapReviveBehavior::ReviewHandler(Kart* victim, Kart* killer, bool gameOver, bool isMyKart,
                                             float fadeInTime) {
    // The own kart passes even at its last death, since the recap is shown then as well.
    if (!isMyKart && gameOver) return;
    // Both karts can vanish during the delay, so they are held as Refs and resolved when the call
    // runs.
    Engine::Ref<Kart> target(victim);
    Engine::Ref<Kart> dealer(killer);
    _deathControllerImmortal.DoDelayed(
        [this, target, dealer, isMyKart] {
            if (isMyKart) {
                ShowRecap(dealer.Get());
                return;
            }
            // A kart gone in the meantime (a bot switched or removed) has nothing to revive.
            if (Kart* kart = target.Get(); kart != nullptr && OnResult) OnResult(kart);
        },
        fadeInTime);
}

void DeathRecapReviveBehavior::ShowRecap(Kart* killer) {
    Dialogs::DialogManager* dialogs = _dialogManager != nullptr ? _dialogManager : OptionalService<Dialogs::DialogManager>();
    if (dialogs != nullptr) {
        dialogs->CloseAll();
        // The dialogs stay hidden after this method returns; GameplayManager::ResetUI makes them
        // visible again when the round finishes.
        dialogs->SetVisibility(false);
    }
    if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance()) {
        camera->SetDeathPostProcessing(true);
        // A killer that is gone leaves the camera on its current target.
        if (killer != nullptr) camera->Initialize(killer, true);
    }
    if (auto* popups = OptionalService<NotificationManager>())
        popups->Open(Dialogs::DialogTypeId::DeathRecapDialog, nullptr, true);
}

}  // namespace Marvane
