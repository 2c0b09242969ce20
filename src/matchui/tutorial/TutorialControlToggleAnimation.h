#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"

namespace Engine::UI {
class Image;
class Toggle;
}  // namespace Engine::UI

namespace Marvane {

// The look of a control-choice toggle: grows and lights its border while on, greys its fill
// while off.
class TutorialControlToggleAnimation : public Engine::Component {
public:
    float _scale = 1.08f;
    // Seconds.
    float _duration = 0.3f;
    Tweening::Ease _easeActive = Tweening::Ease::OutBack;
    Tweening::Ease _easeInactive = Tweening::Ease::InOutSine;
    // Editor data.
    Engine::UI::Image* _fill = nullptr;
    Engine::UI::Image* _border = nullptr;
    Engine::Color _activeColor = Engine::Color::White();
    Engine::Color _defaultColor = Engine::Color(0.6f, 0.6f, 0.6f, 1);
    // The interface layer draws every image with one material, so this is kept for the
    // renderer that brings per-image materials.
    std::string _grayscaleMaterial = "UIGrayscale";

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void Apply(bool isOn);

private:
    Engine::UI::Toggle* _toggle = nullptr;
    Engine::EventToken _token = 0;
};

}  // namespace Marvane
