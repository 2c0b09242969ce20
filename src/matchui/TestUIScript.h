#pragma once

#ifdef MARVANE_DEV_TOOLS

#include "platform/engine/Component.h"

namespace Feedback {
class EffectSet;
}

namespace Marvane {

// A developer's panel of keys that play the HUD's feedback sets: M points, N, B and V the low,
// medium and high health losses, C healing, L the camera shake and zoom, K the zone feedback and
// J stops it.
class TestUIScript : public Engine::Component {
public:
    Feedback::EffectSet* pointsFeedback = nullptr;
    Feedback::EffectSet* decreaseHPLowFeedback = nullptr;
    Feedback::EffectSet* decreaseHPMediumFeedback = nullptr;
    Feedback::EffectSet* decreaseHPHighFeedback = nullptr;
    Feedback::EffectSet* increaseHPFeedback = nullptr;
    Feedback::EffectSet* cameraFeedback = nullptr;
    Feedback::EffectSet* zoneFeedback = nullptr;

    void Update() override;
};

}  // namespace Marvane

#endif
