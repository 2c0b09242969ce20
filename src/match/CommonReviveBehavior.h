#pragma once

#include <functional>

#include "match/ReviveBehaviorBase.h"

namespace Marvane {

class DeathController;
namespace Dialogs {
class DialogManager;
}

// The lives mode without the recap: every kart with a life left, the own one too, comes back
// after the fade.
class CommonReviveBehavior : public ReviveBehaviorBase {
public:
    CommonReviveBehavior(DeathController& owner, Dialogs::DialogManager* dialogManager,
                         std::function<void(Kart*)> onResult);

    void ReviewHandler(Kart* victim, Kart* killer, bool gameOver, bool isMyKart, float fadeInTime) override;

    std::function<void(Kart*)> OnResult;

private:
    DeathController& _deathControllerImmortal;
    Dialogs::DialogManager* _dialogManager = nullptr;
};

}  // namespace Marvane
