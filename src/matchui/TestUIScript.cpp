/*
 * Polls the keyboard in Update and plays the feedback set tied to a key when that key goes down;
 * unassigned sets are ignored. The code exists only in builds that define MARVANE_DEV_TOOLS.
 */
#ifdef MARVANE_DEV_TOOLS

#include "matchui/TestUIScript.h"

#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Input.h"

namespace Marvane {

void TestUIScript::Update() {
    using Engine::UI::Input;
    using Engine::UI::KeyCode;
    const auto play = [](KeyCode key, Feedback::EffectSet* set) {
        if (set != nullptr && Input::GetKeyDown(key)) set->Play();
    };
    play(KeyCode::M, pointsFeedback);
    play(KeyCode::N, decreaseHPLowFeedback);
    play(KeyCode::B, decreaseHPMediumFeedback);
    play(KeyCode::V, decreaseHPHighFeedback);
    play(KeyCode::C, increaseHPFeedback);
    play(KeyCode::L, cameraFeedback);
    play(KeyCode::K, zoneFeedback);
    if (zoneFeedback != nullptr && Input::GetKeyDown(KeyCode::J)) zoneFeedback->Stop();
}

}  // namespace Marvane

#endif
