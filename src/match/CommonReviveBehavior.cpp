/*
 * Turns a death that leaves the match running into a delayed revive callback, armed on the death
 * controller so that disposing that controller also cancels the revive.
 */
#include "match/CommonReviveBehavior.h"

#include "karts/Kart.h"
#include "match/DeathController.h"

namespace Marvane {

CommonReviveBehavior::CommonReviveBehavior(DeathController& owner, Dialogs::DialogManager* dialogManager,
                                           std::function<void(Kart*)> onResult)
    : OnResult(std::move(onResult)), _deathControllerImmortal(owner), _dialogManager(dialogManager) {}

void CommonReviveBehavior::ReviewHandler(Kart* victim, Kart* /*killer*/, bool gameOver, bool /*isMyKart*/,
                                         float fadeInTime) {
    if (gameOver) return;
    // The kart can be destroyed during the fade, so the call keeps a Ref and looks the kart up
    // again when it runs.
    Engine::Ref<Kart> target(victim);
    _deathControllerImmortal.DoDelayed(
        [this, target] {
            if (Kart* kart = target.Get(); kart != nullptr && OnResult) OnResult(kart);
        },
        fadeInTime);
}

}  // namespace Marvane
