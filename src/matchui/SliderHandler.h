#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Slider;
}

namespace TarnwellKartPhysics {
class KartDynamicInvisiblySlider;
}

namespace Marvane {

// The visible speed slider: mirrors the value the player drags on the invisible one, and goes
// back to 0 when that one resets.
class SliderHandler : public Engine::Component {
public:
    Engine::UI::Slider* slider = nullptr;
    TarnwellKartPhysics::KartDynamicInvisiblySlider* kartSlider = nullptr;

    void Move(float value);
    // The visible slider beside the invisible one, under the same area, so it shows and hides
    // with the swipe scheme's slider; its range is the invisible slider's, -1 (reverse) to 1.
    static SliderHandler* Build(TarnwellKartPhysics::KartDynamicInvisiblySlider* kartSlider);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Ref<TarnwellKartPhysics::KartDynamicInvisiblySlider> _kartSlider;
};

}  // namespace Marvane
