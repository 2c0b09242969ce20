#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/LocalizedText.h"
#include "app/dialogs/BaseDialogContext.h"
#include "backend/staticdata/ControlsContainer.h"
#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"

class SwitchToggle;
namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class Slider;
class VerticalLayoutGroup;
}  // namespace Engine::UI

namespace Marvane {
class DataManager;
class SceneManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts::Controls {

// The controls screen: the touch scheme chosen on a carousel of the authored presets, the
// steering sensitivity on one slider, auto-acceleration and a fixed joystick. Changes gather on
// the screen and reach the player's mirror and "settings_controls" when it is destroyed, and
// only when something differs.
class ControlsDialogContext : public Dialogs::BaseDialogContext {
public:
    using ControlsData = ::Model::StaticDatas::ControlsData;
    using ControlTypeSettings = ::Model::StaticDatas::ControlTypeSettings;

    // The record's ranges: steering at the slider's two ends, the horizontal threshold at its
    // start and at its maximum.
    static constexpr double SteerMin = ControlsData::SteerMin;
    static constexpr double SteerMax = ControlsData::SteerMax;
    static constexpr float XThresholdMax = ControlsData::XThresholdMax;
    static constexpr float XThresholdMin = ControlsData::XThresholdMin;

    ControlsDialogContext();

    // The global dialog background in a match.
    Engine::Color backGroundClr = Engine::Color(0, 0, 0, 0.85f);
    // From 1 to its maximum.
    Engine::UI::Slider* _steerSlider = nullptr;
    SwitchToggle* _autoAccelToggle = nullptr;
    SwitchToggle* _fixedJoystickToggle = nullptr;
    Engine::RectTransform* content = nullptr;
    Engine::UI::VerticalLayoutGroup* contentLayoutGroup = nullptr;
    std::vector<LocalizedText> localizedTexts;

    bool IsActiveFixedToggle() const { return _isActiveFixedToggle; }
    bool IsActiveAutoAcceleartionToggle() const { return _isActiveAutoAccelerationToggle; }
    // The panel holding the two switches.
    bool IsActiveAdditionalJoystickPanel() const { return _isActiveAdditionalJoystickPanel; }
    Engine::UI::SpriteRef ControlTypeSprite() const { return _controlTypeSprite; }
    std::string ControlTypeLabel() const { return _controlTypeLabel; }
    // The slider's value as text.
    std::string SteerValue() const { return _steerValue; }

    void OnNextContolTypeClick() { SwitchControlType(1); }
    void OnPreviousContolTypeClick() { SwitchControlType(-1); }
    void ResetToDefaults();
    void OnExitButtonClick();
    void OnSteerChanged(float value);

    // The working copy the screen would store now.
    const ControlsData& WorkingCopy() const { return _controlsData; }
    Marvane::ControlType CurrentControlType() const { return _currentControlType; }
    Marvane::DriftOption CurrentDriftOption() const { return _currentDriftOption; }

    // The slider formulas on a slider from 1 to `maximum`: steering and threshold for a value,
    // and the value for a steering.
    static float SteerFor(float value, float maximum);
    static float XThresholdFor(float value, float maximum, bool exactStartTest = false);
    static float SliderValueFor(float steer, float maximum);

    void Destroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void UpdateLocalization() override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void ApplyControlsData(const ControlsData& data);
    void UpdateUIElements(const ControlTypeSettings& preset);
    // The preset shown for the current scheme; the first one when none matches.
    const ControlTypeSettings* ShownPreset();
    void SwitchControlType(int step);
    float SliderMaximum() const;
    void SetSteerValue(const std::string& value);
    void SetControlTypeLabel(const std::string& value);
    void SetControlTypeSprite(const Engine::UI::SpriteRef& value);
    void SetIsActiveFixedToggle(bool value);
    void SetIsActiveAutoAccelerationToggle(bool value);
    void SetIsActiveAdditionalJoystickPanel(bool value);

    std::map<Marvane::ControlType, std::string> _controlsLocalizationKeys;
    std::vector<ControlTypeSettings> _settings;
    Dialogs::DialogManager* _dialogManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    DataManager* _dataManager = nullptr;
    Marvane::ControlType _currentControlType = Marvane::ControlType::Joystick;
    Marvane::DriftOption _currentDriftOption = Marvane::DriftOption::ClearOnBrakeDrifting;
    ControlsData _controlsData;
    // The slider position the applied value gave, and that value's own steering and threshold.
    float _appliedSliderValue = -1;
    float _appliedSteer = 1.0f;
    float _appliedXThreshold = 0.1f;
    // Schemes already reported as shown with a fallback, so each is logged once.
    std::set<Marvane::ControlType> _reportedSchemes;

    bool _isActiveFixedToggle = true;
    bool _isActiveAutoAccelerationToggle = true;
    bool _isActiveAdditionalJoystickPanel = true;
    Engine::UI::SpriteRef _controlTypeSprite;
    std::string _controlTypeLabel;
    std::string _steerValue;
};

}  // namespace Marvane::Contexts::Controls
