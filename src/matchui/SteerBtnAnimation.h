#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/tween/ValueTween.h"

namespace Engine::UI {
class PointerEventTrigger;
}

namespace Marvane {

// A steer button swells while it is held and shrinks back when let go.
class SteerBtnAnimation : public Engine::Component {
public:
    static constexpr float PressDuration = 0.3f;
    static constexpr float PressedScale = 1.1f;

    Engine::UI::PointerEventTrigger* btnEventTrigger = nullptr;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void ScaleTo(float scale, float duration);
    void KillTweens();

    Engine::Ref<Engine::UI::PointerEventTrigger> _trigger;
    Tweening::ValueTweenHandle<Engine::Vector3> _scaleIn, _scaleOut;
};

}  // namespace Marvane
