/*
 * Lets a developer edit two values of the weapon aim marker and return to the ones it started
 * with. Init finds the marker, remembers its values as defaults and fills the widgets; the buttons
 * then call ApplyChanges or ResetToDefault, which both do nothing once the marker is gone. Widget
 * edits reach the marker only through ApplyChanges.
 */
#include "app/devtools/DevToolsAimSettings.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "combat/WeaponAimUI.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace Marvane {

namespace {

std::string NumberText(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The whole text reads as a number.
bool ParseNumber(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    // Trailing characters reject the text: "1.5m" stops at the m and fails, leaving the caller's
    // value untouched.
    if (end == text.c_str() || *end != '\0') return false;
    value = parsed;
    return true;
}

}  // namespace

void DevToolsAimSettings::Init() {
    if (_isInited) return;
    WeaponAimUI* marker = Engine::FindObjectOfType<WeaponAimUI>(true);
    // Returning before the flag is set is what makes the next open search again.
    if (marker == nullptr) return;
    _weaponAimUI = marker;
    // Read once, before this window can change the marker, so reopening it after an apply does not
    // turn edited values into defaults.
    _defaultSmoothness = marker->LerpVal_Debug();
    _defaultMinDistance = marker->MinDistance_Debug();
    Show(_defaultSmoothness, _defaultMinDistance);
    _isInited = true;
}

void DevToolsAimSettings::Show(float smoothness, float minDistance) {
    if (_aimSmoothnessSlider != nullptr) _aimSmoothnessSlider->SetValueWithoutNotify(smoothness);
    if (_minDistanceText != nullptr) _minDistanceText->SetTextWithoutNotify(NumberText(minDistance));
}

void DevToolsAimSettings::ApplyChanges() {
    WeaponAimUI* marker = _weaponAimUI.Get();
    if (marker == nullptr) return;
    if (_aimSmoothnessSlider != nullptr) marker->SetLerpVal_Debug(_aimSmoothnessSlider->value());
    float distance = 0;
    // Unreadable input leaves the marker's distance as it was, while the smoothness above has
    // already been applied.
    if (_minDistanceText != nullptr && ParseNumber(_minDistanceText->text(), distance))
        marker->SetMinDistance_Debug(distance);
}

void DevToolsAimSettings::ResetToDefault() {
    WeaponAimUI* marker = _weaponAimUI.Get();
    if (marker == nullptr) return;
    marker->SetLerpVal_Debug(_defaultSmoothness);
    marker->SetMinDistance_Debug(_defaultMinDistance);
    Show(_defaultSmoothness, _defaultMinDistance);
}

DevToolsAimSettings* DevToolsAimSettings::Build(Engine::Transform* parent) {
    Engine::GameObject* root = Engine::GameObject::Create("AimSettings", parent, true);
    root->SetActive(false);
    auto* window = root->AddComponent<DevToolsAimSettings>();
    window->SetWindowType(DevSettingsWindowEnum::Aim);
    Engine::Transform* at = root->transform();
    window->_aimSmoothnessSlider =
        Engine::GameObject::Create("AimSmoothnessSlider", at, true)->AddComponent<Engine::UI::Slider>();
    // This caps the smoothness that can be chosen with the slider.
    window->_aimSmoothnessSlider->SetMaxValue(50);
    window->_minDistanceText =
        Engine::GameObject::Create("MinDistanceInput", at, true)->AddComponent<Engine::UI::InputField>();
    Engine::GameObject::Create("ApplyButton", at, true)->AddComponent<Engine::UI::Button>()->onClick.Subscribe(
        [window] { window->ApplyChanges(); });
    Engine::GameObject::Create("ResetButton", at, true)->AddComponent<Engine::UI::Button>()->onClick.Subscribe(
        [window] { window->ResetToDefault(); });
    return window;
}

}  // namespace Marvane
