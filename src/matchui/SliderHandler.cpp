/*
 * Builds a display slider next to the kart's invisible drag slider and keeps its value in step
 * through two event subscriptions. Build assembles the objects, activation leads to Awake, which
 * subscribes, and drag and reset events then arrive at Move. OnDestroy removes both subscriptions
 * by owner.
 */
#include "matchui/SliderHandler.h"

#include "karts/KartJoysticks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Slider.h"

namespace Marvane {

SliderHandler* SliderHandler::Build(TarnwellKartPhysics::KartDynamicInvisiblySlider* kartSlider) {
    if (kartSlider == nullptr) return nullptr;
    Engine::Transform* area = kartSlider->transform()->parent();
    Engine::GameObject* root = Engine::GameObject::Create("SpeedSliderView", area != nullptr ? area : kartSlider->transform(), true);
    // The object stays inactive until both fields are filled: Awake reads kartSlider and would
    // return without subscribing if it ran straight after AddComponent.
    root->SetActive(false);
    auto* handler = root->AddComponent<SliderHandler>();
    handler->slider = Engine::GameObject::Create("Slider", root->transform(), true)->AddComponent<Engine::UI::Slider>();
    handler->slider->SetMinValue(-1);
    handler->slider->SetMaxValue(1);
    handler->kartSlider = kartSlider;
    root->SetActive(true);
    return handler;
}

void SliderHandler::Move(float value) {
    if (slider != nullptr) slider->SetValue(value);
}

void SliderHandler::Awake() {
    // OnDestroy asks this reference, which may have emptied by then, instead of the raw pointer.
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
