#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventSystem.h"

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine
namespace Marvane {
class TutorialManager;
}

namespace Marvane::Contexts {

// Spins the previewed kart with a finger: 0.3° of yaw per pixel of horizontal drag, the
// background sliding the other way for parallax (clamped so its edge never shows), and on
// release a spin-out of `_inertia` degrees per pixel of the last move over 10 s. Nothing turns
// while a tutorial runs.
class UIKartRotator : public Engine::Component,
                      public Engine::UI::IBeginDragHandler,
                      public Engine::UI::IDragHandler,
                      public Engine::UI::IEndDragHandler {
public:
    Engine::Ref<Engine::RectTransform> _background;
    float _sensetivity = 0.3f;
    float _inertia = 8;
    // Seconds.
    float _inertiaDuration = 10;
    float _parallax = 0.25f;
    float _inertiaParallax = 0.5f;
    float _backgroundScale = 1.3f;

    Engine::Transform* Kart() const { return _kart.Get(); }
    float ScaleFactor() const { return _scaleFactor; }
    // With `stop`, running spins end first.
    void SetKart(Engine::Transform* kart, bool stop);
    // The background's x limited to [-limit, limit], limit = (its width - screen width) / 3.2.
    float ClampX(float x) const;

    void Awake() override;
    void OnDestroy() override;
    void OnBeginDrag(Engine::UI::PointerEventData& data) override;
    void OnDrag(Engine::UI::PointerEventData& data) override;
    void OnEndDrag(Engine::UI::PointerEventData& data) override;
    bool WantsUpdate() const override { return false; }

private:
    void Stop();
    bool Ignored() const;

    Engine::Ref<Engine::Transform> _kart;
    float _scaleFactor = 1;
    TutorialManager* _tutorialManager = nullptr;
};

}  // namespace Marvane::Contexts
