/*
 * Edits the player's control settings: the scheme, picked from a carousel of presets, the steering
 * slider and two switches. InitImpl loads the presets and then puts the stored settings on screen
 * through ApplyControlsData, which also serves the reset to defaults. While the screen is open,
 * changes stay in the dialog's own fields. Destroy gathers the final values from those fields and
 * the widgets, and stores and sends them if they differ from the user's settings.
 */
#include "menus/ControlsDialogContext.h"

#include <cmath>
#include <cstdio>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Marvane::Contexts::Controls {

namespace {

// The steering per slider step. The ends are kept in double precision so that the slider's
// first and last positions give exactly SteerMin and SteerMax.
double KoefSteer(float maximum) { return (ControlsDialogContext::SteerMax - ControlsDialogContext::SteerMin) / (double(maximum) - 1.0); }

// 0.13 - 0.08 in single precision, per slider unit.
float KoefXThreshold(float maximum) { return 0.049999997f / maximum; }

// Drops trailing zeros and keeps at most six significant digits: 3.0 becomes "3" and 2.5 stays
// "2.5".
std::string NumberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A value without an enumerator name is shown as its number, so labels and warnings are not left
// blank.
std::string SchemeName(Marvane::ControlType type) {
    auto name = Enumerators::EnumName(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

}  // namespace

// Slider positions count from 1, and fractions are cut off. With a maximum of 5 there are four
// steps: 1 gives SteerMin, 3.7 counts as 3 and lands halfway, and 5 gives SteerMax. A maximum of 1
// or less is caught first, since KoefSteer would divide by zero at 1.
float ControlsDialogContext::SteerFor(float value, float maximum) {
    if (maximum <= 1.0f) return static_cast<float>(SteerMin);
    const double steps = std::trunc(value) - 1.0;
    return static_cast<float>(SteerMin + steps * KoefSteer(maximum));
}

float ControlsDialogContext::XThresholdFor(float value, float maximum, bool exactStartTest) {
    const bool atStart = exactStartTest ? value == 1.0f : static_cast<int>(value) == 1;
    if (atStart) return XThresholdMax;
    return (maximum - value) * KoefXThreshold(maximum) + XThresholdMin;
}

// The inverse of SteerFor for whole positions: with a maximum of 5, steering halfway between the
// ends gives 0.5 * 4 + 1 = 3. The result is neither rounded nor clamped here.
float ControlsDialogContext::SliderValueFor(float steer, float maximum) {
    if (maximum <= 1.0f) return 1.0f;
    return static_cast<float>((double(steer) - SteerMin) / KoefSteer(maximum) + 1.0);
}

ControlsDialogContext::ControlsDialogContext() {
    // DynamicJoystick has no key: its label falls back to the scheme's name.
    _controlsLocalizationKeys = {{Marvane::ControlType::Gyroscope, "settings_controls_gyroscope"},
                                 {Marvane::ControlType::Joystick, "settings_controls_joystick"},
                                 {Marvane::ControlType::Swipes, "settings_controls_swipes"},
                                 {Marvane::ControlType::SteerButtons, "settings_controls_steer"}};
}

void ControlsDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("IsActiveFixedToggle", this, &ControlsDialogContext::IsActiveFixedToggle);
    table.Add("IsActiveAutoAcceleartionToggle", this, &ControlsDialogContext::IsActiveAutoAcceleartionToggle);
    table.Add("IsActiveAdditionalJoystickPanel", this, &ControlsDialogContext::IsActiveAdditionalJoystickPanel);
    table.Add("ControlTypeSprite", this, &ControlsDialogContext::ControlTypeSprite);
    table.Add("ControlTypeLabel", this, &ControlsDialogContext::ControlTypeLabel);
    table.Add("SteerValue", this, &ControlsDialogContext::SteerValue);
}

// Like the setters below, stores the value before announcing it, because bindings read it back
// through the getter.
void ControlsDialogContext::SetSteerValue(const std::string& value) {
    _steerValue = value;
    OnPropertyChanged(this, &ControlsDialogContext::SteerValue);
}
void ControlsDialogContext::SetControlTypeLabel(const std::string& value) {
    _controlTypeLabel = value;
    OnPropertyChanged(this, &ControlsDialogContext::ControlTypeLabel);
}
void ControlsDialogContext::SetControlTypeSprite(const Engine::UI::SpriteRef& value) {
    _controlTypeSprite = value;
    OnPropertyChanged(this, &ControlsDialogContext::ControlTypeSprite);
}
void ControlsDialogContext::SetIsActiveFixedToggle(bool value) {
    _isActiveFixedToggle = value;
    OnPropertyChanged(this, &ControlsDialogContext::IsActiveFixedToggle);
}
void ControlsDialogContext::SetIsActiveAutoAccelerationToggle(bool value) {
    _isActiveAutoAccelerationToggle = value;
    OnPropertyChanged(this, &ControlsDialogContext::IsActiveAutoAcceleartionToggle);
}
void ControlsDialogContext::SetIsActiveAdditionalJoystickPanel(bool value) {
    _isActiveAdditionalJoystickPanel = value;
    OnPropertyChanged(this, &ControlsDialogContext::IsActiveAdditionalJoystickPanel);
}

// Without a slider the maximum is 1, for which SteerFor gives SteerMin and SliderValueFor gives 1.
float ControlsDialogContext::SliderMaximum() const { return _steerSlider ? _steerSlider->maxValue() : 1.0f; }

void ControlsDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _sceneManager = OptionalService<SceneManager>();
    _dataManager = OptionalService<DataManager>();
    // Loaded before ApplyControlsData, which looks for the scheme's preset in this list. While the
    // list is empty, no preset is shown and the carousel does not move.
    if (auto* data = _dataManager ? _dataManager->StaticData() : nullptr) _settings = data->ControlsData().settings;

    if (_steerSlider) {
        Engine::Ref<ControlsDialogContext> self(this);
        _steerSlider->onValueChanged.Subscribe([self](float value) {
            if (auto* s = self.Get()) s->OnSteerChanged(value);
        });
    }
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    // Without a user the screen starts from default-constructed settings.
    ApplyControlsData(user ? user->SettingsDataContainer().Controls() : ControlsData{});

    if (_sceneManager && _sceneManager->CurrentScene() == SceneType::Gameplay)
        BackGroundContext::onImageChanged.Raise(backGroundClr, nullptr);

    UpdateLocalization();
    if (content) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    // Laid out once; the switches' panel showing and hiding must not move the rows.
    if (contentLayoutGroup) contentLayoutGroup->SetEnabled(false);
}

void ControlsDialogContext::UpdateLocalization() {
    BaseDialogContext::UpdateLocalization();
    for (const LocalizedText& entry : localizedTexts)
        if (entry.text) entry.text->text = GetTranslation(entry.key);
    // The scheme's label is translated text too, so the preset is shown again after a language
    // change.
    if (const ControlTypeSettings* preset = ShownPreset()) UpdateUIElements(*preset);
}

void ControlsDialogContext::OnSteerChanged(float value) {
    const float maximum = SliderMaximum();
    _controlsData.steer = SteerFor(value, maximum);
    _controlsData.xThreshold = XThresholdFor(value, maximum);
    // The label shows the slider's position, not the steering computed from it.
    SetSteerValue(NumberText(value));
}

void ControlsDialogContext::ApplyControlsData(const ControlsData& data) {
    _controlsData = data;
    _currentControlType = data.controlType;
    _currentDriftOption = data.driftOption;
    // The scheme and drift option must be set by now: ShownPreset searches by the scheme and may
    // replace both with those of the first preset.
    if (const ControlTypeSettings* preset = ShownPreset()) UpdateUIElements(*preset);
    if (_steerSlider) {
        _steerSlider->SetValue(SliderValueFor(data.steer, SliderMaximum()));
        SetSteerValue(NumberText(_steerSlider->value()));
        // Read back from the slider, not taken from the computed value, because the slider may
        // adjust what it is given. Destroy compares against this to tell whether the player moved
        // it.
        _appliedSliderValue = _steerSlider->value();
    }
    // Taken from the data, not from _controlsData, whose steering and threshold OnSteerChanged may
    // have rewritten when SetValue moved the slider.
    _appliedSteer = data.steer;
    _appliedXThreshold = data.xThreshold;
    // The switch means the opposite of the stored flag: automatic acceleration is on when the
    // speed slider is not used.
    if (_autoAccelToggle) _autoAccelToggle->Switch(!data.useSpeedSlider, 0);
    if (_fixedJoystickToggle) _fixedJoystickToggle->Switch(data.fixedJoystick, 0);
}

// Not a plain lookup: if no preset matches, it moves the current scheme and drift option to the
// first preset. The set of reported schemes keeps the warning to one per scheme, although this
// runs again on each localization update.
const ControlsDialogContext::ControlTypeSettings* ControlsDialogContext::ShownPreset() {
    if (_settings.empty()) return nullptr;
    for (const auto& preset : _settings)
        if (preset.controlType == _currentControlType) return &preset;
    // A stored scheme no preset offers: the carousel starts at the first preset, which is then
    // what closing the screen stores.
    if (_reportedSchemes.insert(_currentControlType).second)
        Engine::Debug::LogWarning("Controls scheme " + SchemeName(_currentControlType) +
                                  " has no preset; the first preset is shown");
    _currentControlType = _settings.front().controlType;
    _currentDriftOption = _settings.front().driftOption;
    return &_settings.front();
}

void ControlsDialogContext::UpdateUIElements(const ControlTypeSettings& preset) {
    SetControlTypeSprite(preset.sprite);
    SetIsActiveAutoAccelerationToggle(preset.isActiveAutoAccelToggle);
    SetIsActiveFixedToggle(preset.isActiveFixedToggle);
    auto key = _controlsLocalizationKeys.find(preset.controlType);
    if (key != _controlsLocalizationKeys.end()) {
        SetControlTypeLabel(GetTranslation(key->second));
    } else {
        if (_reportedSchemes.insert(preset.controlType).second)
            Engine::Debug::LogWarning("Controls scheme " + SchemeName(preset.controlType) +
                                      " has no label; its name is shown");
        SetControlTypeLabel(SchemeName(preset.controlType));
    }
    // The panel holds both switches, so it is shown as soon as the preset offers either one.
    SetIsActiveAdditionalJoystickPanel(preset.isActiveAutoAccelToggle || preset.isActiveFixedToggle);
}

// A step past either end goes to the opposite end: with four presets, 3 + 1 gives 0 and 0 - 1
// gives 3. The overshoot is not carried over, so 3 + 2 also gives 0. A scheme that is not in the
// list counts as index 0.
void ControlsDialogContext::SwitchControlType(int step) {
    if (_settings.empty()) return;
    int index = 0;
    for (std::size_t i = 0; i < _settings.size(); ++i)
        if (_settings[i].controlType == _currentControlType) {
            index = static_cast<int>(i);
            break;
        }
    index += step;
    const int count = static_cast<int>(_settings.size());
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    const ControlTypeSettings& preset = _settings[index];
    _currentControlType = preset.controlType;
    _currentDriftOption = preset.driftOption;
    UpdateUIElements(preset);
}

// Changes the screen alone; the defaults reach the user's settings when Destroy runs.
void ControlsDialogContext::ResetToDefaults() { ApplyControlsData(ControlsData{}); }

void ControlsDialogContext::OnExitButtonClick() {
    const bool inMatch = _sceneManager && _sceneManager->CurrentScene() == SceneType::Gameplay;
    // Copied first, since closing can destroy this dialog and its fields.
    const Engine::Color color = backGroundClr;
    if (_dialogManager) _dialogManager->CloseLast();
    if (inMatch) BackGroundContext::onImageChanged.Raise(color, nullptr);
}

void ControlsDialogContext::Destroy() {
    BaseDialogContext::Destroy();
    _controlsData.controlType = _currentControlType;
    if (_steerSlider) {
        const float value = _steerSlider->value();
        // An exact comparison works because both values were read from the same slider. Moving it
        // away and back to the same position also counts as untouched.
        if (value == _appliedSliderValue) {
            // The slider was left where the applied value put it: that value's own steering and
            // threshold stay (the slider cannot give every threshold, 0.1 of the defaults among
            // them), so a screen closed untouched stores nothing.
            _controlsData.steer = _appliedSteer;
            _controlsData.xThreshold = _appliedXThreshold;
        } else {
            _controlsData.steer = SteerFor(value, SliderMaximum());
            _controlsData.xThreshold = XThresholdFor(value, SliderMaximum(), true);
        }
    }
    // If the switch or its toggle is missing, the flag keeps the value that was applied.
    if (_autoAccelToggle && _autoAccelToggle->Toggle()) _controlsData.useSpeedSlider = !_autoAccelToggle->Toggle()->isOn();
    if (_fixedJoystickToggle && _fixedJoystickToggle->Toggle())
        _controlsData.fixedJoystick = _fixedJoystickToggle->Toggle()->isOn();
    _controlsData.driftOption = _currentDriftOption;

    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user == nullptr) return;
    auto& settings = user->SettingsDataContainer();
    // Compared as a whole, after every field has its final value, so an unchanged screen sends
    // nothing to the server.
    if (_controlsData == settings.Controls()) return;
    settings.ChangeControlsData(_controlsData);
    settings.SendControlsToServer();
}

}  // namespace Marvane::Contexts::Controls
