#pragma once

#include "app/devtools/DevSettingsWindow.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class InputField;
class Slider;
}  // namespace Engine::UI

namespace Marvane {
class WeaponAimUI;

// Tunes the weapon aim marker's smoothness and minimum distance. Without a marker in the scene
// it does nothing and looks again at the next open.
class DevToolsAimSettings : public DevSettingsWindow {
public:
    Engine::UI::Slider* _aimSmoothnessSlider = nullptr;
    Engine::UI::InputField* _minDistanceText = nullptr;

    void Init() override;
    // The marker takes the slider's smoothness and, when the input reads as a number, its distance.
    void ApplyChanges();
    // Both values and both widgets back to the marker's values at Init.
    void ResetToDefault();

    float DefaultSmoothness() const { return _defaultSmoothness; }
    float DefaultMinDistance() const { return _defaultMinDistance; }

    // The window under `parent`, hidden: "AimSmoothnessSlider", "MinDistanceInput", "ApplyButton",
    // "ResetButton".
    static DevToolsAimSettings* Build(Engine::Transform* parent);

private:
    void Show(float smoothness, float minDistance);

    float _defaultSmoothness = 0;
    float _defaultMinDistance = 0;
    Engine::Ref<WeaponAimUI> _weaponAimUI;
};

}  // namespace Marvane
