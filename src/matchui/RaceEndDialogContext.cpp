/*
 * Starts the cover's fade when the dialog opens with a completed or defeated state that asks for
 * it.
 */
#include "matchui/RaceEndDialogContext.h"

#include <memory>

#include "app/fading/FadeImage.h"
#include "matchui/RaceDialogStates.h"

namespace Marvane::Contexts {

void RaceEndDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    const Dialogs::RaceEndDialogState* raceEnd = nullptr;
    // Any other state, or none, leaves raceEnd null and the cover as built. The raw pointer
    // outlives the casts' own pointers because the state parameter still holds the object.
    if (auto completed = std::dynamic_pointer_cast<Dialogs::RaceCompletedEndDialogState>(state))
        raceEnd = completed.get();
    else if (auto defeated = std::dynamic_pointer_cast<Dialogs::RaceDefeatedEndDialogState>(state))
        raceEnd = defeated.get();
    if (raceEnd != nullptr && raceEnd->FadeInOnInit && fadeImage != nullptr) fadeImage->FadeIn(raceEnd->FadeInTime);
}

}  // namespace Marvane::Contexts
