#pragma once

#include <functional>

#include "match/ReviveBehaviorBase.h"

namespace Marvane {

class DeathController;
namespace Dialogs {
class DialogManager;
}

// The lives mode with the recap: the local player's kart (also at its last death) gets the death
// recap over a darkened match; any other kart with a life left comes back on its own; a kart
// out of lives is not revived.
class DeathRecapReviveBehavior : public ReviveBehaviorBase {
public:
    // `onResult` revives a kart; the pending calls live in `owner`'s list, so its Dispose kills them.
    DeathRecapReviveBehavior(DeathController& owner, Dialogs::DialogManager* dialogManager,
                             std::function<void(Kart*)> onResult);

    void ReviewHandler(Kart* victim, Kart* killer, bool gameOver, bool isMyKart, float fadeInTime) override;

    std::function<void(Kart*)> OnResult;

private:
    void ShowRecap(Kart* killer);

    DeathController& _deathControllerImmortal;
    Dialogs::DialogManager* _dialogManager = nullptr;
};

}  // namespace Marvane
