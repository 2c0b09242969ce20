#include "matchui/SliderHandler.h"

#include "karts/KartJoysticks.h"
#include "platform/ui/Slider.h"

namespace Marvane {

void SliderHandler::Move(float value) {
    if (slider != nullptr) slider->SetValue(value);
}

void SliderHandler::Awake() {
    _kartSlider = kartSlider;
    if (kartSlider == nullptr) return;
    Engine::Ref<SliderHandler> self(this);
    kartSlider->OnPointerDrag.Subscribe([self](float value) {
        if (SliderHandler* handler = self.Get()) handler->Move(value);
    }, this);
    kartSlider->OnReset.Subscribe([self] {
        if (SliderHandler* handler = self.Get()) handler->Move(0);
    }, this);
}

void SliderHandler::OnDestroy() {
    if (auto* invisible = _kartSlider.Get()) {
        invisible->OnPointerDrag.UnsubscribeOwner(this);
        invisible->OnReset.UnsubscribeOwner(this);
    }
}

}  // namespace Marvane
